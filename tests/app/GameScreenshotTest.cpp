// The real game in a window, one fixed set of views per mode: the pictures are checked for a flat
// horizon, a car that moves on screen with speed and texts that read against what is under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/gl/SceneView.h"
#include "engine/render/gl/SpriteLook.h"
#include "engine/render/gl/TextContrast.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/vehicles/CarController.h"
#include "engine/window/GameWindow.h"
#include "game/foundation/GhostCar.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/RotateCamera.h"
#include "game/modes/bike/BikeModeManager.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/aiDerbyScript.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/modes/stunt/IngameManager.h"
#include "support/TempDir.h"
#include "tests/support/LaunchValues.h"
#include "tests/support/TestWindow.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// Spread of brightness over a sample of the frame: a blank or single-colour frame has none.
double brightnessVariance(const Pixels& rgba) {
  double sum = 0.0, squares = 0.0;
  size_t n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 61) {
    const double y = 0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2];
    sum += y;
    squares += y * y;
    ++n;
  }
  if (n == 0) return 0.0;
  const double mean = sum / static_cast<double>(n);
  return squares / static_cast<double>(n) - mean * mean;
}

// Share of pixels that differ by more than a little.
double changedShare(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++changed;
  return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
}

glm::vec3 pixelAt(const Pixels& rgba, int w, int x, int yFromBottom) {
  const size_t i = (static_cast<size_t>(yFromBottom) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
  return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
}

bool underUi(const engine::UiFrame& ui, const glm::vec2& windowPoint) {
  for (const engine::UiElement& e : ui.elements())
    if ((e.image || e.text || e.button) && e.contains(windowPoint)) return true;
  return false;
}

// The window row of the horizon straight ahead, from the bottom; -1 when none is in view.
int horizonRow(const engine::SceneView& v, int h) {
  glm::vec3 ahead = glm::vec3(glm::inverse(v.view) * glm::vec4(0, 0, -1, 0));
  ahead.y = 0.0f;
  if (glm::length(ahead) < 1e-3f) return -1;  // looking straight down
  const glm::vec4 clip = v.viewProjection * glm::vec4(v.cameraPosition + glm::normalize(ahead) * 1.0e5f, 1.0f);
  if (clip.w <= 0.0f) return -1;
  return static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(h));
}

// Share of the scene pixels in a band around the horizon that have the single most common
// colour: a flat band of haze or a seam between ground and sky has one colour almost everywhere.
double flatShareAtHorizon(const Pixels& rgba, int w, int h, const engine::SceneView& v, const engine::UiFrame& ui) {
  const int row = horizonRow(v, h);
  if (row < 0) return 0.0;
  std::map<int, int> counts;
  int total = 0;
  for (int y = std::max(0, row - h / 12); y < std::min(h, row + h / 12); ++y)
    for (int x = 0; x < w; x += 3) {
      if (underUi(ui, glm::vec2(x, h - 1 - y))) continue;
      const glm::ivec3 q(pixelAt(rgba, w, x, y) * 31.0f + 0.5f);
      ++counts[(q.r << 10) | (q.g << 5) | q.b];
      ++total;
    }
  int most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return total > 200 ? static_cast<double>(most) / total : 0.0;
}

bool dimsTheScreen(const engine::UiElement& e) {
  return e.image && e.image->color.a > 0.002f && engine::SpriteLook::of(e.image->sprite).dimsScreen;
}
bool sameOrInside(const engine::GameObject& o, const engine::GameObject& ancestor) {
  return &o == &ancestor || o.isChildOf(ancestor);
}
bool wholeInside(const engine::UiElement& inner, const engine::UiElement& outer) {
  for (const glm::vec2& c : inner.corners)
    if (!outer.contains(c)) return false;
  return true;
}
bool opaque(const engine::UiElement& e) { return e.image && e.image->color.a > 0.9f && !e.image->sprite.empty(); }

// The topmost dialog that dims the window, or -1.
int topDialog(const engine::UiFrame& ui) {
  int top = -1;
  for (size_t i = 0; i < ui.elements().size(); ++i)
    if (dimsTheScreen(ui.elements()[i])) top = static_cast<int>(i);
  return top;
}

// How a text stands in the frame. Behind the top dialog's dim it is faded back on purpose and
// wholly under an opaque graphic it is not seen; a text whose middle another graphic covers
// (a lock badge over a level number) is a fault of its own.
enum class TextPlace { Open, Faded, Hidden, Covered };
TextPlace placeOf(const engine::UiFrame& ui, size_t index, const engine::UiElement** cover) {
  const auto& all = ui.elements();
  const engine::UiElement& t = all[index];
  const int dialog = topDialog(ui);
  if (dialog >= 0 && static_cast<int>(index) < dialog &&
      !sameOrInside(*t.object, *all[static_cast<size_t>(dialog)].object))
    return TextPlace::Faded;
  const glm::vec2 centre = (t.corners[0] + t.corners[2]) * 0.5f;
  for (size_t j = index + 1; j < all.size(); ++j) {
    const engine::UiElement& o = all[j];
    if (o.object == t.object || !opaque(o) || dimsTheScreen(o)) continue;
    if (wholeInside(t, o)) return TextPlace::Hidden;
    if (o.contains(centre)) {
      *cover = &o;
      return TextPlace::Covered;
    }
  }
  return TextPlace::Open;
}

// Contrast of a text against what is drawn under it: the median of the pixels in its box that
// are not its own glyph cores (the fill, the scene, a halo; anti-aliased edges are too few to
// move a median). A box with hardly any pixel apart from the ink colour has text standing on
// its own colour: that reads as badly as it gets.
float contrastUnder(const Pixels& rgba, int w, int h, const engine::UiElement& e, bool* measured) {
  const glm::vec3 ink(e.text->color);
  glm::vec2 mn = glm::min(glm::min(e.corners[0], e.corners[1]), glm::min(e.corners[2], e.corners[3]));
  glm::vec2 mx = glm::max(glm::max(e.corners[0], e.corners[1]), glm::max(e.corners[2], e.corners[3]));
  mn = glm::max(mn, glm::vec2(0.0f));
  mx = glm::min(mx, glm::vec2(static_cast<float>(w - 1), static_cast<float>(h - 1)));
  std::vector<float> around;
  size_t samples = 0;
  for (int y = static_cast<int>(mn.y); y <= static_cast<int>(mx.y); y += 2)
    for (int x = static_cast<int>(mn.x); x <= static_cast<int>(mx.x); x += 2) {
      ++samples;
      const glm::vec3 c = pixelAt(rgba, w, x, h - 1 - y);
      if (glm::length(c - ink) > 0.1f) around.push_back(engine::TextContrast::luminance(c));
    }
  *measured = samples >= 40;
  if (!*measured) return 21.0f;  // off screen, or too small to judge
  if (around.size() < samples / 10) return 1.0f;
  std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
  const float under = around[around.size() / 2];
  const float li = engine::TextContrast::luminance(ink);
  return (std::max(li, under) + 0.05f) / (std::min(li, under) + 0.05f);
}

// Every visible text that reads worse than the minimum against what is under it, or whose
// middle another graphic covers.
std::vector<std::string> unreadableTexts(const Pixels& rgba, int w, int h, const engine::UiFrame& ui) {
  std::vector<std::string> bad;
  for (size_t i = 0; i < ui.elements().size(); ++i) {
    const engine::UiElement& e = ui.elements()[i];
    // Blanks show nothing to read (the derby's countdown ends on two of them).
    if (!e.text || e.text->text.find_first_not_of(' ') == std::string::npos || e.text->color.a < 0.5f) continue;
    const std::string what = e.object->name() + " \"" + e.text->text + "\"";
    const engine::UiElement* cover = nullptr;
    const TextPlace place = placeOf(ui, i, &cover);
    if (place == TextPlace::Covered) bad.push_back(what + " under " + cover->object->name());
    if (place != TextPlace::Open) continue;
    bool measured = false;
    const float ratio = contrastUnder(rgba, w, h, e, &measured);
    if (measured && ratio < engine::TextContrast::kMinimum) bad.push_back(what + " " + std::to_string(ratio));
  }
  return bad;
}

// Lower dialogs whose edges show round the top one: a dialog over another covers it whole.
std::vector<std::string> dialogsPokingOut(const engine::UiFrame& ui) {
  std::vector<std::string> out;
  const int top = topDialog(ui);
  if (top < 0) return out;
  const engine::UiElement& d = ui.elements()[static_cast<size_t>(top)];
  for (int i = 0; i < top; ++i) {
    const engine::UiElement& e = ui.elements()[static_cast<size_t>(i)];
    if (dimsTheScreen(e) && !wholeInside(e, d)) out.push_back(e.object->name());
  }
  return out;
}

// What a dialog leaves poking out over it: buttons drawn after the top dialog that are not its
// own (a lower panel's button, the driving buttons).
std::vector<std::string> buttonsOverDialog(const engine::UiFrame& ui) {
  std::vector<std::string> out;
  const int dialog = topDialog(ui);
  if (dialog < 0) return out;
  const engine::GameObject& d = *ui.elements()[static_cast<size_t>(dialog)].object;
  for (size_t j = static_cast<size_t>(dialog) + 1; j < ui.elements().size(); ++j) {
    const engine::UiElement& e = ui.elements()[j];
    if (e.button && !sameOrInside(*e.object, d)) out.push_back(e.object->name());
  }
  return out;
}

class GameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Class-wide values outlive scenes: start as an app launch that is not the first, so no
    // interstitial covers a level as it loads.
    testing_support::startALaterLaunch();
    testing_support::openTestWindow(window_, 960, 540);
    if (!window_) return;
    aerotrack::HostOptions options;
    options.adFillRate = 0.0;   // no full-screen ad covers a picture
    options.recordRuns = true;  // as the game runs: the result panels offer the replay
    host_ = std::make_unique<aerotrack::GameHost>(options);
  }
  void TearDown() override {
    host_.reset();  // the world goes before the window whose GL objects drew it
    window_.reset();
  }

  engine::World& world() { return host_->world(); }
  std::string scene() { return world().activeScene() ? world().activeScene()->name() : "none"; }

  void bootToMenu() {
    std::string error;
    ASSERT_TRUE(host_->boot(&error)) << error;
    ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "MainMenu"; }, 6.0)) << "still in " << scene();
    host_->advance(0.5);  // the menu's loading panel goes
  }
  // From the menu into stunt level 1 as a first play: the controls panel answered with the
  // driving buttons, then the intro skipped once it shows (within introSeconds).
  void playStuntLevelOne(double introSeconds) {
    press("MenuPlayBtn");
    press("StuntModeBtn");
    press("StuntLevel1");
    ASSERT_TRUE(host_->advanceUntil([this] { return visible("ButtonsBtn"); }, 6.0)) << "no first-run controls panel";
    press("ButtonsBtn");
    ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, introSeconds)) << "no intro to skip";
    press("SkipButton");
  }
  // The main menu with the privacy policy accepted where it asks.
  void bootToMenuPastThePolicy() {
    bootToMenu();
    if (visible("PolicyYesBtn")) press("PolicyYesBtn");
  }
  void press(const std::string& name) {
    engine::GameObject* o = world().findAnywhere(name);
    ASSERT_NE(o, nullptr) << "no " << name;
    auto* b = o->getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name << " has no Button";
    ASSERT_TRUE(b->pressable()) << name << " cannot be pressed now";
    b->click();
    host_->frame();
  }
  bool visible(const std::string& name) {
    engine::GameObject* o = world().findAnywhere(name);
    return o && o->activeInHierarchy();
  }
  // Windowed frames, as the game runs them, then the picture and its pixels.
  Pixels shoot(const std::string& name, int frames = 3) {
    drawFrames(frames);
    const std::filesystem::path file = dir_.path() / (name + ".png");
    std::string why;
    EXPECT_TRUE(window_->saveScreenshot(file, &why)) << why;
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << name;
    testing_support::keepShot(file);
    Pixels px = window_->framePixels();
    EXPECT_EQ(px.size(), 960u * 540u * 4u) << name;
    EXPECT_GT(brightnessVariance(px), 100.0) << name << " is blank";
    return px;
  }
  // A picture of a level: the horizon is not one flat colour and every text reads.
  Pixels shootLevel(const std::string& name) {
    Pixels px = shoot(name);
    const glm::ivec2 size = window_->size();
    EXPECT_LT(flatShareAtHorizon(px, size.x, size.y, window_->lastView(), window_->ui()), 0.5)
        << name << ": a flat band of one colour at the horizon";
    checkTexts(name, px);
    return px;
  }
  void checkTexts(const std::string& name, const Pixels& px) {
    const glm::ivec2 size = window_->size();
    for (const std::string& t : unreadableTexts(px, size.x, size.y, window_->ui()))
      ADD_FAILURE() << name << ": hard to read: " << t;
  }
  // A level's dialog: its texts read, it dims the level, and nothing of the HUD or of a lower
  // dialog is drawn over it.
  void checkDialog(const std::string& name, const Pixels& px) {
    checkTexts(name, px);
    EXPECT_GE(topDialog(window_->ui()), 0) << name << ": no dialog dims the level";
    for (const std::string& b : buttonsOverDialog(window_->ui()))
      ADD_FAILURE() << name << ": " << b << " shows over the dialog on top";
    for (const std::string& lower : dialogsPokingOut(window_->ui()))
      ADD_FAILURE() << name << ": the dialog " << lower << " shows round the one on top";
  }
  // Where the player's vehicle is on screen, in window pixels from the top.
  // Where a world point lands on the last picture: inside the frame and in front of the camera.
  bool onScreen(const glm::vec3& p) {
    const glm::vec4 c = window_->lastView().viewProjection * glm::vec4(p, 1.0f);
    return c.w > 0.0f && std::abs(c.x / c.w) < 1.0f && std::abs(c.y / c.w) < 1.0f;
  }
  float playerScreenY() {
    engine::GameObject* car = world().findWithTag("Player");
    if (!car) return -1.0f;
    const glm::vec4 c = window_->lastView().viewProjection * glm::vec4(car->transform().position(), 1.0f);
    return (1.0f - (c.y / c.w * 0.5f + 0.5f)) * static_cast<float>(window_->size().y);
  }
  // Whether two drawn objects' boxes share any window pixels.
  bool overlapOnScreen(const std::string& a, const std::string& b) const {
    auto bounds = [this](const std::string& name) {
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (const engine::UiElement& e : window_->ui().elements())
        if (e.object && e.object->name() == name)
          for (const glm::vec2& c : e.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
      return std::make_pair(lo, hi);
    };
    const auto [aLo, aHi] = bounds(a);
    const auto [bLo, bHi] = bounds(b);
    return aLo.x < bHi.x && bLo.x < aHi.x && aLo.y < bHi.y && bLo.y < aHi.y;
  }
  void drawFrames(int n) {
    for (int i = 0; i < n; ++i) {
      window_->pollEvents(world());
      host_->frame();
      window_->draw(world());
    }
  }
  testing_support::TempDir dir_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<aerotrack::GameHost> host_;
};

}  // namespace

// The text check itself, on a painted frame whose faults are known: it has to catch a light
// text on a pale fill and a badge over a label, and pass a light text on a dark fill.
TEST(ScreenshotTextCheck, CatchesPaleFillsAndCoveredLabelsAndPassesDarkFills) {
  struct Case {
    const char* what;
    glm::vec3 fill;
    bool badgeOverLabel;
    const char* expected;  // a part of the one complaint, or null for none
  };
  const Case cases[] = {
      {"white on pale lavender", {0.8f, 0.8f, 1.0f}, false, "Label \"1\""},
      {"white on pale yellow", {1.0f, 0.95f, 0.55f}, false, "Label \"1\""},
      {"white on dark blue", {0.1f, 0.15f, 0.3f}, false, nullptr},
      {"a lock over the number", {0.1f, 0.15f, 0.3f}, true, "under Lock"},
  };
  for (const Case& c : cases) {
    engine::World world{engine::WorldConfig{"", 4}};
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    auto place = [&world](engine::GameObject& parent, const std::string& name, glm::vec2 size) -> engine::GameObject& {
      engine::GameObject& o = world.adopt(std::make_unique<engine::GameObject>(world, name), &parent);
      o.addComponent<engine::UiRect>().size = size;
      return o;
    };
    engine::GameObject& tile = place(canvas, "Tile", {200, 120});
    tile.addComponent<engine::Image>().color = glm::vec4(c.fill, 1.0f);
    engine::GameObject& label = place(tile, "Label", {160, 60});
    label.addComponent<engine::Text>().text = "1";
    if (c.badgeOverLabel) {
      auto& lock = place(tile, "Lock", {40, 40}).addComponent<engine::Image>();
      lock.sprite = "LockImg";
      lock.color = glm::vec4(0.05f, 0.05f, 0.05f, 1.0f);
    }
    const int w = 1280, h = 720;
    engine::UiFrame ui;
    ui.build(world, {w, h}, nullptr);
    // Paint the frame as the renderer would: fills, then a glyph covering a fifth of the label.
    Pixels px(static_cast<size_t>(w) * h * 4, 40);
    for (const engine::UiElement& e : ui.elements()) {
      const glm::vec2 mn = glm::min(e.corners[0], e.corners[2]), mx = glm::max(e.corners[0], e.corners[2]);
      for (int y = static_cast<int>(mn.y); y < static_cast<int>(mx.y); ++y)
        for (int x = static_cast<int>(mn.x); x < static_cast<int>(mx.x); ++x) {
          glm::vec3 colour;
          if (e.image)
            colour = glm::vec3(e.image->color);
          else if (e.text && (x + y) % 5 == 0)
            colour = glm::vec3(e.text->color);
          else
            continue;
          const size_t i = (static_cast<size_t>(h - 1 - y) * w + static_cast<size_t>(x)) * 4;
          for (int k = 0; k < 3; ++k) px[i + static_cast<size_t>(k)] = static_cast<std::uint8_t>(colour[k] * 255.0f);
        }
    }
    const std::vector<std::string> bad = unreadableTexts(px, w, h, ui);
    if (!c.expected) {
      EXPECT_TRUE(bad.empty()) << c.what << ": " << (bad.empty() ? "" : bad.front());
      continue;
    }
    ASSERT_EQ(bad.size(), 1u) << c.what;
    EXPECT_NE(bad.front().find(c.expected), std::string::npos) << c.what << ": " << bad.front();
  }
}

TEST_F(GameScreenshotTest, MainMenuAndThePaintedGarage) {
  bootToMenu();
  if (visible("PrivacyPolicyDialogue")) press("PolicyYesBtn");
  EXPECT_FALSE(visible("PrivacyPolicyDialogue"));
  const Pixels menu = shoot("01_main_menu");
  checkTexts("menu", menu);

  press("GarageBtn");
  auto* manager = world().findObjectOfType<game::MainMenuManager>(true);
  ASSERT_NE(manager, nullptr);
  host_->advance(1.0);
  const Pixels first = shoot("02_garage_first_car");
  checkTexts("garage", first);
  press("NextCarBtn");
  host_->advance(1.0);
  const Pixels second = shoot("03_garage_second_car");
  EXPECT_GT(changedShare(first, second), 0.02) << "the next vehicle looks like the first";
  while (manager->currentVehicle < 4) press("NextCarBtn");
  ASSERT_EQ(manager->currentVehicle, 4);
  const std::string problem = engine::invokeOperation(world().registry(), *manager, "ChangeColor", engine::OpArg{8});
  EXPECT_TRUE(problem.empty()) << problem;
  host_->advance(1.0);  // the showroom turns and the paint settles
  const Pixels garage = shoot("04_garage_painted");

  EXPECT_GT(changedShare(menu, garage), 0.05) << "the garage looks like the menu";
  EXPECT_GT(changedShare(second, garage), 0.02) << "a third vehicle looks like the second";
}

TEST_F(GameScreenshotTest, ModeAndLevelSelection) {
  bootToMenuPastThePolicy();
  press("MenuPlayBtn");
  // Locked modes and levels carry a badge beside their names and numbers, never over them.
  checkTexts("mode selection", shoot("23_mode_selection"));
  press("StuntModeBtn");
  checkTexts("stunt levels", shoot("stunt_levels"));
}

TEST_F(GameScreenshotTest, StuntLevelOneStandingDrivingAndInTheAir) {
  bootToMenuPastThePolicy();
  const Pixels menu = shoot("menu_before_level");
  press("MenuPlayBtn");
  press("StuntModeBtn");
  press("StuntLevel1");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "Game"; }, 5.0)) << "still in " << scene();
  // A first play asks for the steering controls before the level goes on: the driving buttons.
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("ButtonsBtn"); }, 1.0)) << "no first-run controls panel";
  checkDialog("first-run controls", shoot("stunt_first_run_controls"));
  press("ButtonsBtn");
  EXPECT_FALSE(visible("SetControls1stTime")) << "the controls panel stays once answered";
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, 5.0)) << "no intro to skip";
  press("SkipButton");
  host_->advance(0.5);
  const Pixels standing = shootLevel("05_stunt_start");
  const float standingY = playerScreenY();
  world().input().setHeld("accelerate", true);
  host_->advance(3.0);
  EXPECT_TRUE(visible("TimerBack"));
  EXPECT_TRUE(visible("FuelBar"));
  EXPECT_TRUE(visible("AccelBtn"));
  EXPECT_TRUE(visible("Speedometer"));
  const Pixels driving = shootLevel("stunt_driving");
  const float drivingY = playerScreenY();
  world().input().setHeld("accelerate", false);
  // The chase camera lets the car pull away at speed and drops lower: the car moves on screen.
  EXPECT_GT(std::abs(standingY - drivingY), 6.0f) << "the car stays at the same screen spot at every speed";
  EXPECT_GT(changedShare(menu, driving), 0.05) << "the level looks like the menu";
  EXPECT_GT(changedShare(standing, driving), 0.05);

  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  auto* car = world().findWithTag("Player")->getComponent<engine::CarController>();
  ASSERT_NE(car, nullptr);
  double airborne = 0.0;
  host_->advanceUntil(
      [&] {
        airborne = car->groundedWheels() == 0 ? airborne + 1.0 / 60.0 : 0.0;
        return airborne > 0.3;
      },
      25.0);
  EXPECT_GT(airborne, 0.3) << "the bot never left the ground";
  shootLevel("06_stunt_jump");
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("MissionCompletePanel"); }, 60.0)) << "no finish";
  host_->advance(1.0);
  checkDialog("level complete", shoot("24_stunt_level_complete"));
  EXPECT_FALSE(visible("SetControls1stTime")) << "the first-run controls panel covers the result";
}

TEST_F(GameScreenshotTest, StuntTimeOverAndTooFewPointsStacked) {
  bootToMenuPastThePolicy();
  ASSERT_NO_FATAL_FAILURE(playStuntLevelOne(10.0));
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("timeFinishedPanel"); }, 60.0)) << "the time never ran out";
  checkDialog("time over", shoot("stunt_time_over"));
  host_->settings().setInt("TotalPoints", 100);
  press("ExtraTimePointsBtn");
  ASSERT_TRUE(visible("No_Money_For_Time"));
  // The second dialog over the first: none of the time-over panel's buttons shows over it.
  checkDialog("too few points over time over", shoot("25_stunt_too_few_points"));
}

// The ghost: the bot's run of stunt level 1 is the level's best; the player drives the level again
// with the keys, a little off the best run's line, and the best run drives beside the car.
TEST_F(GameScreenshotTest, StuntLevelOneWithTheGhostOfTheBestRunBesideTheCar) {
  aerotrack::HostOptions options;
  options.adFillRate = 0.0;
  options.dataDir = dir_ / "data";
  options.recordRuns = true;
  host_ = std::make_unique<aerotrack::GameHost>(options);
  bootToMenuPastThePolicy();
  ASSERT_NO_FATAL_FAILURE(playStuntLevelOne(5.0));
  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("MissionCompletePanel"); }, 60.0))
      << "the bot did not finish";
  press("MissionCompletePanel/RestartBtn");
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, 8.0)) << "no intro to skip";
  press("SkipButton");
  for (const auto& [input, seconds] :
       {std::pair{"accelerate", 0.9}, {"right", 0.2}, {"left", 0.12}, {"accelerate", 0.7}}) {
    world().input().setHeld(input, true);
    host_->advance(seconds);
    world().input().setHeld(input, false);
  }
  shootLevel("22_stunt_ghost");
  engine::GameObject* hud = world().findAnywhere("GhostTime");
  const game::GhostCar* ghostCar = hud ? hud->getComponent<game::GhostCar>() : nullptr;
  ASSERT_NE(ghostCar, nullptr);
  const engine::GameObject* ghost = ghostCar->ghost();
  const engine::GameObject* car = world().findWithTag("Player");
  ASSERT_TRUE(ghost && car) << "no ghost beside the car";
  EXPECT_TRUE(onScreen(ghost->transform().position())) << "the ghost is out of the picture";
  EXPECT_TRUE(onScreen(car->transform().position()));
  const float apart = glm::distance(ghost->transform().position(), car->transform().position());
  EXPECT_GT(apart, 1.0f) << "the ghost hides in the car";
  EXPECT_LT(apart, 10.0f) << "the ghost is far from the car";
}

TEST_F(GameScreenshotTest, HurdleLevelOne) {
  bootToMenuPastThePolicy();
  press("MenuPlayBtn");
  press("HurdleModeBtn");
  checkTexts("hurdle levels", shoot("hurdle_levels"));
  press("HurdleLevel1");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "HurdelMode"; }, 5.0)) << "still in " << scene();
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, 8.0)) << "no intro to skip";
  press("SkipButton");
  if (visible("ButtonsBtn")) press("ButtonsBtn");
  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  host_->advance(4.0);
  EXPECT_TRUE(visible("Speedometer"));
  const Pixels driving = shootLevel("07_hurdle_level1");
  press("PauseBtn");
  ASSERT_TRUE(visible("PausePanel"));
  const Pixels paused = shoot("11_hurdle_paused");
  checkDialog("pause panel", paused);
  // The dialog dims everything around it: the frame outside the panel is darker than before.
  auto brightness = [](const Pixels& px) {
    double sum = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4 * 97) sum += px[i] + px[i + 1] + px[i + 2];
    return sum;
  };
  EXPECT_LT(brightness(paused), brightness(driving) * 0.7) << "the pause panel does not dim the level";
}

TEST_F(GameScreenshotTest, RaceLevelOneAtTheLightsAndRacing) {
  bootToMenuPastThePolicy();
  host_->settings().setInt("UnlockedLevels", 9);  // the race mode is open
  game::RaceModeIGM::LevelCompleteboolad = false;
  press("MenuPlayBtn");
  press("RaceModeBtn");
  press("RaceLevel1");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "SecondMode"; }, 5.0)) << "still in " << scene();
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("LightsPanel"); }, 8.0)) << "no start lights";
  host_->advance(2.0);  // two red lights, the intro camera flying in behind the grid
  const Pixels lights = shootLevel("08_race_lights");
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("AccelBtn"); }, 3.0)) << "the race did not start";
  drawFrames(2);
  const float standingY = playerScreenY();
  world().input().setHeld("accelerate", true);
  host_->advance(3.0);
  EXPECT_TRUE(visible("TimeShow"));
  EXPECT_TRUE(visible("PauseBtn"));
  EXPECT_TRUE(visible("Speedometer"));
  EXPECT_TRUE(visible("RacePosition"));
  EXPECT_TRUE(visible("LapBar"));
  const Pixels racing = shootLevel("09_race_level1");
  EXPECT_GT(std::abs(standingY - playerScreenY()), 6.0f) << "the car stays at the same screen spot at every speed";
  // The camera button's second view is low behind the car: the horizon drops well down the frame.
  const int high = horizonRow(window_->lastView(), window_->size().y);
  press("CamAngleBtn");
  press("CamAngleBtn");
  host_->advance(1.0);
  shootLevel("26_race_low_camera");
  EXPECT_GT(high - horizonRow(window_->lastView(), window_->size().y), 25) << "the camera button's views look the same";
  world().input().setHeld("accelerate", false);
  EXPECT_GT(changedShare(lights, racing), 0.05) << "the race looks like its start";

  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  ASSERT_TRUE(
      host_->advanceUntil([this] { return visible("MissionCompletePanel") || visible("MissionFailPanel"); }, 150.0))
      << "the race never ended";
  host_->advance(1.0);
  checkDialog("race result", shoot("27_race_result"));
  // The result says the place the finish gave and the race time.
  std::string said;
  for (const engine::UiElement& e : window_->ui().elements())
    if (e.text && e.object->activeInHierarchy()) said += e.text->text + " | ";
  EXPECT_NE(said.find("PLACE"), std::string::npos) << said;
  EXPECT_NE(said.find("TIME"), std::string::npos) << said;
}

TEST_F(GameScreenshotTest, BikeLevelZero) {
  bootToMenuPastThePolicy();
  game::BikeModeManager::LevelCompleteboolad = false;
  press("MenuPlayBtn");
  press("BikeModeBtn");
  press("BikeLevel0");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "BikeMode"; }, 5.0)) << "still in " << scene();
  ASSERT_TRUE(host_->advanceUntil([this] { return visible("SkipButton"); }, 8.0)) << "no preview to skip";
  press("SkipButton");
  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  host_->advance(4.0);
  EXPECT_TRUE(visible("Speedometer"));
  shootLevel("10_bike_level0");
}

TEST_F(GameScreenshotTest, TheCityFromARampAndAtStreetLevel) {
  host_->settings().setInt("MoveToCity", 1);  // the ride reached the city before
  bootToMenuPastThePolicy();
  press("MenuPlayBtn");
  press("BikeFreeModeBtn");
  press("NoPlayFromStartBtn");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "Scene Day Bike"; }, 5.0)) << "still in " << scene();
  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  // The bike starts 45 m before a ramp in its lane; the bot rides over it.
  host_->advance(4.3);
  const Pixels ramp = shootLevel("21_city_ramp");
  host_->advance(12.0);
  const Pixels street = shootLevel("20_city_street");
  EXPECT_GT(changedShare(ramp, street), 0.05) << "the ride does not move through the city";
  press("PauseBtn");
  ASSERT_TRUE(visible("PausePanel"));
  checkDialog("city pause panel", shoot("city_paused"));
}

TEST_F(GameScreenshotTest, DerbyArenaAtTheCountdownMidFightAWreckAndTheWin) {
  host_->settings().setInt("modelocksderby", 1);  // the derby is open, up to its fourth arena
  host_->settings().setInt("UnlockedDerbyLevels", 4);
  bootToMenuPastThePolicy();
  game::DerbyModeIGM::LevelCompleteboolad = false;
  press("MenuPlayBtn");
  press("DerbyModeBtn");
  press("DerbyLevel4");
  ASSERT_TRUE(host_->advanceUntil([this] { return scene() == "DerbyMode"; }, 5.0)) << "still in " << scene();
  host_->advance(0.5);
  press("StartBtn");
  host_->advance(1.2);
  auto* m = world().findObjectOfType<game::DerbyModeIGM>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->StartRaceText->text, " 3 ");
  const Pixels countdown = shootLevel("16_derby_countdown");

  std::string why;
  ASSERT_TRUE(aerotrack::Autopilot::set(world(), true, &why)) << why;
  // Mid-fight: just after a ram has set an opponent smoking, with its health bar over it.
  auto smoking = [m] {
    for (auto& car : m->AICar)
      if (auto* s = car ? car->getComponent<game::aiDerbyScript>() : nullptr; s && s->Smoke && s->Smoke->activeSelf())
        return true;
    return false;
  };
  ASSERT_TRUE(host_->advanceUntil(smoking, 60.0)) << "no opponent smokes";
  host_->advance(0.4);
  const Pixels fight = shootLevel("17_derby_smoke");
  EXPECT_TRUE(visible("Speedometer"));
  EXPECT_GT(changedShare(countdown, fight), 0.05) << "the fight looks like the countdown";

  // A wreck: its wheels come off and fall while the blast goes up.
  const size_t cars = m->AICar.size();
  ASSERT_TRUE(host_->advanceUntil([m, cars] { return m->AICar.size() < cars; }, 90.0)) << "no opponent destroyed";
  host_->advance(0.5);
  shootLevel("18_derby_wreck");

  ASSERT_TRUE(host_->advanceUntil([this] { return visible("MissionCompletePanel"); }, 150.0))
      << "the arena was not won";
  host_->advance(0.5);
  checkDialog("derby complete panel", shoot("19_derby_complete"));
  for (const char* plate : {"CarsLeftPlate", "ChancesPlate", "HealthPlate", "TimerBack"})
    EXPECT_FALSE(overlapOnScreen("MissionCompletePanel", plate)) << plate << " runs into the complete panel";
}
