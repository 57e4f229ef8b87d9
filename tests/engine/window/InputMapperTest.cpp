// Window events to game input: keys, pads, pointer drags and two-finger emulation.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/window/InputMapper.h"
#include "tests/support/SdlEvents.h"

using namespace engine;

namespace {

// Feeds hand-made SDL events straight to an InputMapper and reads the result from the world's
// input, with no window or event queue. The helpers for keys, mouse and pads all end in send(),
// which fixes the window at 1280 x 720. The mapper lives as long as the test, so keys held and
// drags begun carry over from one event to the next. Holds, key presses, steering and pointer
// events all land in the same input object.
class InputMapperTest : public ::testing::Test {
 protected:
  // The size is needed to turn y upside down. The final false means that no text is being typed;
  // the test for typing calls handle itself with true.
  void send(SDL_Event e) { mapper.handle(e, world, ui, {1280, 720}, false); }
  void key(Uint32 type, SDL_Keycode k) { send(testing_support::keyEvent(type, k)); }
  void mouse(Uint32 type, Uint8 button, int x, int y, int dx = 0, int dy = 0) {
    send(testing_support::mouseEvent(type, x, y, button, dx, dy));
  }
  // SDL_Event is a union, so the type decides which member is filled: part is an axis for motion
  // and a button otherwise, and value counts just for an axis.
  void pad(Uint32 type, int part, int value = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERAXISMOTION) {
      e.caxis.axis = static_cast<Uint8>(part);
      e.caxis.value = static_cast<Sint16>(value);
    } else {
      e.cbutton.button = static_cast<Uint8>(part);
    }
    send(e);
  }
  World world{WorldConfig{"", 1}};
  UiFrame ui;  // empty: every press is the pointer
  InputMapper mapper;
};

TEST_F(InputMapperTest, KeysMapToTheDrivingInputs) {
  struct Case {
    SDL_Keycode key;
    const char* input;
  };
  // Each key is let go before the next is pressed. W and Up share an input, so a key left down
  // would hide a failure of the other.
  for (Case c :
       {Case{SDLK_w, "accelerate"}, Case{SDLK_UP, "accelerate"}, Case{SDLK_s, "brake"}, Case{SDLK_DOWN, "brake"},
        Case{SDLK_SPACE, "brake"}, Case{SDLK_a, "left"}, Case{SDLK_LEFT, "left"}, Case{SDLK_d, "right"},
        Case{SDLK_RIGHT, "right"}, Case{SDLK_LSHIFT, "nitro"}, Case{SDLK_RSHIFT, "nitro"}}) {
    EXPECT_STREQ(InputMapper::drivingInputFor(c.key), c.input);
    key(SDL_KEYDOWN, c.key);
    EXPECT_TRUE(world.input().held(c.input)) << c.input;
    key(SDL_KEYUP, c.key);
    EXPECT_FALSE(world.input().held(c.input)) << c.input;
  }
  EXPECT_EQ(InputMapper::drivingInputFor(SDLK_q), nullptr);
}

TEST_F(InputMapperTest, TheAndroidBackKeyIsEscapeAndTypingSilencesGameKeys) {
  key(SDL_KEYDOWN, SDLK_AC_BACK);
  EXPECT_TRUE(world.input().getKeyDown("Escape"));
  key(SDL_KEYUP, SDLK_AC_BACK);
  EXPECT_TRUE(world.input().getKeyUp("Escape"));
  // The same key would hold the accelerator if the last argument were false.
  mapper.handle(testing_support::keyEvent(SDL_KEYDOWN, SDLK_w), world, ui, {1280, 720}, true);
  EXPECT_FALSE(world.input().held("accelerate"));
}

TEST_F(InputMapperTest, PadTriggersStickAndButtons) {
  // Axis values reach 32767, so 30000 is a trigger pressed almost fully.
  pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  EXPECT_TRUE(world.input().held("accelerate"));
  key(SDL_KEYDOWN, SDLK_w);
  // Key and trigger hold the same input separately, so it is released when both have let go.
  pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_TRUE(world.input().held("accelerate")) << "the key still holds it";
  key(SDL_KEYUP, SDLK_w);
  EXPECT_FALSE(world.input().held("accelerate"));

  // Half of the negative range: -16384 / 32768 = -0.5. The tolerance leaves room for dividing by
  // 32767 instead.
  pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -16384);
  EXPECT_NEAR(world.input().steerAxis(), -0.5f, 1e-3);
  // About 9 percent of the range, small enough to count as centred. It also replaces the -0.5 from
  // before.
  pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // in the dead zone
  EXPECT_FLOAT_EQ(world.input().steerAxis(), 0.0f);

  struct Case {
    int button;
    const char* input;
  };
  for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, "accelerate"}, Case{SDL_CONTROLLER_BUTTON_X, "brake"},
                 Case{SDL_CONTROLLER_BUTTON_B, "nitro"}, Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
                 Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"}}) {
    pad(SDL_CONTROLLERBUTTONDOWN, c.button);
    EXPECT_TRUE(world.input().held(c.input)) << c.input;
    pad(SDL_CONTROLLERBUTTONUP, c.button);
    EXPECT_FALSE(world.input().held(c.input)) << c.input;
  }
  EXPECT_EQ(InputMapper::drivingInputForPad(SDL_CONTROLLER_BUTTON_Y), nullptr);
  pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(world.input().getKeyDown("Escape"));
}

// Heights are counted from the bottom: a press at y = 700 becomes 720 - 700 = 20. Movement changes
// sign with it, so -10 up the window becomes +10.
TEST_F(InputMapperTest, MouseDragsArePointerEventsWithYUp) {
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700);
  mouse(SDL_MOUSEMOTION, 0, 130, 690, 30, -10);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 690);
  const auto& ev = world.input().pointerEvents();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(ev[0].position, glm::vec2(100, 20));
  EXPECT_EQ(ev[1].type, PointerEvent::Type::Drag);
  EXPECT_EQ(ev[1].delta, glm::vec2(30, 10));
  EXPECT_EQ(ev[2].type, PointerEvent::Type::Up);
  EXPECT_EQ(world.input().touchCount(), 0);
  // Clears the events of the last drag, so that the empty list below speaks for the new motion
  // alone.
  world.input().beginFrame();
  mouse(SDL_MOUSEMOTION, 0, 200, 200, 5, 5);  // moving without a press is no drag
  EXPECT_TRUE(world.input().pointerEvents().empty());
}

// The two touches last from the press of the right button to its release. The drag still sends one
// set of pointer events: down, drag and up make three, with nothing from the left press in
// between.
TEST_F(InputMapperTest, TheRightButtonIsATwoFingerDrag) {
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 400, 400);
  EXPECT_EQ(world.input().touchCount(), 2);
  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 400);  // already dragging: ignored
  EXPECT_EQ(world.input().pointerEvents().size(), 1u);
  mouse(SDL_MOUSEMOTION, 0, 420, 380, 20, -20);
  mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 420, 380);
  EXPECT_EQ(world.input().touchCount(), 0);
  EXPECT_EQ(world.input().pointerEvents().size(), 3u);
}

// The component records each pause call, so the comparison checks the order and also that each
// window event causes one call.
TEST_F(InputMapperTest, MinimisingPausesTheGameAndClosingQuits) {
  struct Pauser : Component {
    std::vector<bool> seen;
    void onApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto& p = world.createObject("P").addComponent<Pauser>();
  world.frame(0.02);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  send(e);
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  send(e);
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mapper.quitRequested());
  // Clears the window fields before the event is used again, because all kinds of event share the
  // same memory.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  send(e);
  EXPECT_TRUE(mapper.quitRequested());
}

}  // namespace
