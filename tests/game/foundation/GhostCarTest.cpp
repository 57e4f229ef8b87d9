// The ghost car on stunt level 1: the best run kept in the data folder drives along with the
// player as a translucent copy that touches nothing, the HUD shows the difference at the
// checkpoints, and the setting switches it off.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/foundation/GhostCar.h"
#include "game/foundation/GhostSetting.h"
#include "support/BotRun.h"
#include "support/TempDir.h"

namespace game {
namespace {

struct GhostRun {
  bool finished = false;
  bool hadGhost = false;
  float farthestApart = 0.0f;      // the ghost and the player's car, metres, once both drive
  float meanAhead = 0.0f;          // how far the ghost led, on average (negative: it trailed)
  std::vector<std::string> shown;  // the HUD's texts, as they changed
  bool ghostTouchesNothing = true;
  bool ghostSeeThrough = true;
};

// Stunt level 1 in a game on this data folder, driven by the bot (at cruiseKmh when given).
GhostRun play(const std::filesystem::path& data, float cruiseKmh = 0.0f, int ghostOff = 0) {
  testing_support::startALaterLaunch();
  aerotrack::HostOptions o;
  o.dataDir = data;
  o.device.memoryMB = 4096;
  o.recordRuns = true;
  aerotrack::GameHost host(o);
  host.settings().setInt("CurrentLevel", 1);
  host.settings().setInt("mode", 0);
  host.settings().setInt("SetControlDB", 1);
  host.settings().setInt("GhostOff", ghostOff);
  engine::World& w = host.world();
  GhostRun out;
  if (!host.readBuildList(nullptr) || !w.loadScene("Game")) return out;
  host.frame();
  aerotrack::ScriptRunner runner(host);
  runner.autopilot = [&host](bool on, std::string* why) { return aerotrack::Autopilot::set(host.world(), on, why); };
  std::istringstream start(testing_support::botStart("Game"));
  if (runner.run(start, "start") != 0) return out;
  auto* ghost = w.findObjectOfType<GhostCar>();
  auto* level = w.findObjectOfType<LevelController>();
  if (!ghost || !level) return out;
  if (cruiseKmh > 0.0f)
    if (auto* bot = level->Player.get()->getComponent<engine::DrivingBot>()) bot->cruiseSpeed = cruiseKmh;
  double ahead = 0.0;
  int samples = 0;
  for (int f = 0; f < 60 * 90 && !level->runOutcome(); ++f) {
    host.frame();
    const std::string text = ghost->GhostTime ? ghost->GhostTime->text : "";
    if (!text.empty() && (out.shown.empty() || out.shown.back() != text)) out.shown.push_back(text);
    engine::GameObject* g = ghost->ghost();
    engine::GameObject* car = level->Player.get();
    if (!g || !car || !g->activeInHierarchy()) continue;
    out.hadGhost = true;
    if (f < 30) continue;  // the ghost waits at the best run's start while the car settles on its wheels
    const glm::vec3 d = g->transform().position() - car->transform().position();
    out.farthestApart = std::max(out.farthestApart, glm::length(d));
    ahead += glm::dot(d, car->transform().forward());
    ++samples;
    if (f % 60 == 0) {
      for (auto* r : g->getComponentsInChildren<engine::MeshRenderer>()) out.ghostSeeThrough &= r->color.a < 0.999f;
      out.ghostTouchesNothing &=
          !g->getComponentInChildren<engine::Collider>(true) && !g->getComponentInChildren<engine::RigidBody>(true);
    }
  }
  out.finished = level->runOutcome() != nullptr;
  out.meanAhead = samples > 0 ? static_cast<float>(ahead / samples) : 0.0f;
  return out;
}

TEST(GhostCarTest, TheBestRunDrivesAlongAndTimesTheCheckpoints) {
  testing_support::TempDir data;
  const GhostRun first = play(data.path());
  ASSERT_TRUE(first.finished);
  EXPECT_FALSE(first.hadGhost) << "no ghost before a best run exists";
  EXPECT_TRUE(first.shown.empty());
  ASSERT_TRUE(std::filesystem::exists(data / "replays" / "best-Game-1.replay"));

  // The same bot again: the ghost is the player's twin, and every checkpoint is even.
  const GhostRun same = play(data.path());
  ASSERT_TRUE(same.finished);
  EXPECT_TRUE(same.hadGhost);
  // Within a metre: its poses are 0.1 s apart, and a hard stop falls between two of them.
  EXPECT_LT(same.farthestApart, 1.0f);
  EXPECT_TRUE(same.ghostSeeThrough);
  EXPECT_TRUE(same.ghostTouchesNothing);
  ASSERT_FALSE(same.shown.empty());
  for (const auto& t : same.shown) EXPECT_EQ(t, "+0.00 s");

  // A slower player: the ghost pulls ahead and the checkpoints come later than in the best run.
  const GhostRun slow = play(data.path(), 70.0f);
  EXPECT_TRUE(slow.hadGhost);
  EXPECT_GT(slow.meanAhead, 5.0f);
  ASSERT_FALSE(slow.shown.empty());
  for (const auto& t : slow.shown) EXPECT_EQ(t[0], '+') << t;
  EXPECT_NE(slow.shown.back(), "+0.00 s");
}

TEST(GhostCarTest, TheSettingSwitchesItOff) {
  testing_support::TempDir data;
  ASSERT_TRUE(play(data.path()).finished);
  const GhostRun off = play(data.path(), 0.0f, 1);
  EXPECT_TRUE(off.finished);
  EXPECT_FALSE(off.hadGhost);
  EXPECT_TRUE(off.shown.empty());
}

TEST(GhostCarTest, TheMenuSwitchFlipsTheSettingAndItsLabel) {
  aerotrack::GameHost host(aerotrack::HostOptions{});
  std::string why;
  ASSERT_TRUE(host.bootInto("MainMenu", &why)) << why;
  host.frame();
  engine::GameObject* toggle = host.world().findAnywhere("Canvas/SettingsPanel/SettingsWindow/GhostToggle");
  ASSERT_NE(toggle, nullptr);
  auto* label = toggle->getComponent<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "GHOST CAR: ON");
  auto* button = toggle->getComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->click().empty());
  EXPECT_EQ(host.settings().getInt("GhostOff", 0), 1);
  EXPECT_EQ(label->text, "GHOST CAR: OFF");
  EXPECT_TRUE(button->click().empty());
  EXPECT_EQ(host.settings().getInt("GhostOff", 0), 0);
  EXPECT_EQ(label->text, "GHOST CAR: ON");
}

}  // namespace
}  // namespace game
