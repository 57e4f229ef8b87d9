// Window events to game input.
#include "engine/window/InputMapper.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

// Turns SDL events into game input. handle sorts events by type: keys, pad buttons and triggers
// that drive go through setSource, which keeps a set of what holds each input down, so several of
// them can share one. A left press goes first to the UI's buttons and fields, and one that hits
// neither becomes a pointer drag. Clicks and focus requests are kept until the window takes them,
// and quit_ stays set once raised.
constexpr int kPadButtonSource = 0x40000000;
// Axes get their own base so that, in a shared held set, the right trigger (axis 5) is 0x50000005
// and cannot be mistaken for pad button 5 at 0x40000005.
constexpr int kPadAxisSource = 0x50000000;
constexpr float kTriggerThreshold = 0.25f;
constexpr float kStickDeadZone = 0.2f;

// SDL counts y down from the top, the game up from the bottom: in a 720-high window y 700 becomes
// 20. UI hit tests use the unflipped position.
glm::vec2 pointerAt(int x, int y, const glm::vec2& windowSize) {
  return glm::vec2(static_cast<float>(x), windowSize.y - static_cast<float>(y));
}

}  // namespace

InputMapper::~InputMapper() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

const char* InputMapper::drivingInputFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_w:
    case SDLK_UP:
      return "accelerate";
    case SDLK_s:
    case SDLK_DOWN:
    case SDLK_SPACE:
      return "brake";
    case SDLK_a:
    case SDLK_LEFT:
      return "left";
    case SDLK_d:
    case SDLK_RIGHT:
      return "right";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "nitro";
    default:
      return nullptr;
  }
}

const char* InputMapper::drivingInputForPad(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "accelerate";
    case SDL_CONTROLLER_BUTTON_X:
      return "brake";
    case SDL_CONTROLLER_BUTTON_B:
      return "nitro";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "right";
    default:
      return nullptr;
  }
}

InputField* InputMapper::takeFocusRequest() {
  InputField* f = focus_.get();
  focus_.reset();
  return f;
}

int InputMapper::takeClicks() {
  const int n = clicks_;
  clicks_ = 0;
  return n;
}

// With W and Up both down, the accelerate set holds two sources; letting go of W leaves one, so
// the input stays held until Up is released too.
void InputMapper::setSource(World& world, const std::string& input, int source, bool down) {
  auto& held = sources_[input];
  if (down)
    held.insert(source);
  else
    held.erase(source);
  world.input().setHeld(input, !held.empty());
}

void InputMapper::handle(const SDL_Event& e, World& world, const UiFrame& ui, const glm::vec2& windowSize,
                         bool textEditing) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(e.key, world, textEditing);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      handleMouse(e, world, ui, windowSize);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      handlePad(e, world);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world.setApplicationPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) world.setApplicationPaused(false);
      // SDL raises SDL_QUIT by itself only when the last window closes, so this window's own close
      // is caught as well.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      break;
    default:
      break;
  }
}

void InputMapper::handleKey(const SDL_KeyboardEvent& k, World& world, bool textEditing) {
  const bool down = k.type == SDL_KEYDOWN;
  // Releases still pass during text editing, so a key pressed before the field took the keyboard
  // does not stay held.
  if (down && (k.repeat || textEditing)) return;
  if (const char* input = drivingInputFor(k.keysym.sym)) setSource(world, input, k.keysym.sym, down);
  const std::string name = k.keysym.sym == SDLK_AC_BACK ? "Escape" : SDL_GetKeyName(k.keysym.sym);
  if (name.empty()) return;
  if (down)
    world.input().pressKey(name);
  else
    world.input().releaseKey(name);
}

void InputMapper::handleMouse(const SDL_Event& e, World& world, const UiFrame& ui, const glm::vec2& windowSize) {
  Input& in = world.input();
  if (e.type == SDL_MOUSEMOTION) {
    const glm::vec2 at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
    hovered_ = refTo(ui.buttonAt(at));
    // A press on a button or field leaves pointerDown_ alone, so it starts no drag.
    if (pointerDown_)
      in.pushPointer({PointerEvent::Type::Drag, pointerAt(e.motion.x, e.motion.y, windowSize),
                      glm::vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel))});
    return;
  }
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  const glm::vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  const glm::vec2 pointer = pointerAt(e.button.x, e.button.y, windowSize);
  if (e.button.button == SDL_BUTTON_LEFT && down) {
    if (Button* b = ui.buttonAt(at)) {
      pressed_ = refTo(b);
      return;
    }
    if (InputField* f = ui.fieldAt(at)) {
      focus_ = refTo(f);
      return;
    }
  }
  if (e.button.button == SDL_BUTTON_LEFT && !down && pressed_) {
    // Cleared before the click runs, and whether or not the release lands on the button, so one
    // press gives at most one click.
    Button* b = pressed_.get();
    pressed_.reset();
    // Released over the same button, and still pressable: the click a script's press makes.
    if (b && ui.buttonAt(at) == b && b->pressable()) {
      b->click();
      ++clicks_;
    }
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return;
  // One flag serves both buttons: if the right is pressed during a left drag, that press is
  // ignored, the left's release ends the drag and the right's release is ignored too. The release
  // after a press on a field is dropped here as well.
  if (down == pointerDown_) return;  // the other button is already dragging
  pointerDown_ = down;
  const bool twoFingers = e.button.button == SDL_BUTTON_RIGHT || (SDL_GetModState() & KMOD_CTRL);
  in.setTouchCount(down ? (twoFingers ? 2 : 1) : 0);
  in.pushPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, pointer, glm::vec2(0.0f)});
}

void InputMapper::handlePad(const SDL_Event& e, World& world) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // An added event carries a device index but a removed one carries the instance id, so the pad
    // is stored under its instance id to be found again.
    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
      pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = pads_.find(e.cdevice.which);
    if (it != pads_.end()) {
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
    }
    // A pad that has gone sends no more axis events, so its last steer value would otherwise stay
    // in force.
    world.input().setAnalogSteer(0.0f);
    return;
  }
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    const float v = static_cast<float>(e.caxis.value) / 32767.0f;
    switch (e.caxis.axis) {
      case SDL_CONTROLLER_AXIS_LEFTX:
        // Raw 6553 is just under 0.2 and steers nothing; 6554 passes at about 0.2. The value is
        // not rescaled, so steering starts from there and not from 0.
        world.input().setAnalogSteer(std::abs(v) < kStickDeadZone ? 0.0f : v);
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        setSource(world, "accelerate", kPadAxisSource + e.caxis.axis, v > kTriggerThreshold);
        break;
      case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        setSource(world, "brake", kPadAxisSource + e.caxis.axis, v > kTriggerThreshold);
        break;
      default:
        break;
    }
    return;
  }
  const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
  const Uint8 button = e.cbutton.button;
  if (button == SDL_CONTROLLER_BUTTON_BACK || button == SDL_CONTROLLER_BUTTON_START) {
    if (down)
      world.input().pressKey("Escape");
    else
      world.input().releaseKey("Escape");
    return;
  }
  if (const char* input = drivingInputForPad(button)) setSource(world, input, kPadButtonSource + button, down);
}

}  // namespace engine
