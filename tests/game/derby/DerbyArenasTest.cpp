// Every derby arena of the real scene: what it holds, that the derby bot wins it in time, that an idle player loses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/vehicles/AIDriver.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/modes/derby/BoxExplosion.h"
#include "game/modes/derby/DerbyBot.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/derby/LevelDataDerbyModeScript.h"
#include "game/modes/derby/PlayerDerbyScript.h"
#include "game/modes/derby/aiDerbyScript.h"
#include "tests/support/LaunchValues.h"
#include "tests/support/SceneJson.h"
#include "tests/support/TempDir.h"

namespace {

// Levels are numbered from 1 to this value, so it serves both as the last level's number and as
// the expected level count.
constexpr int kArenas = 6;

// Boots the real derby scene at one level and owns the host for one test. m points into that
// host's world, so it must not be used after the Arena is gone.
class Arena {
 public:
  explicit Arena(int level) : host(options()) {
    testing_support::startALaterLaunch();
    // Level and vehicle go into the settings before bootInto, so the scene finds them there when
    // it loads. With no vehicle variable set, or with text that atoi cannot read, vehicle 0 is
    // used.
    host.settings().setInt("CurrentLevel", level);
    const char* v = std::getenv("AEROTRACK_DERBY_VEHICLE");
    host.settings().setInt("SelectedVehicle", v ? std::atoi(v) : 0);
    std::string err;
    EXPECT_TRUE(host.bootInto("DerbyMode", &err)) << err;
    m = host.world().findObjectOfType<game::DerbyModeIGM>();
    host.frame();
    host.frame();
  }
  // The class values outlive a single host, so they are reset here to keep one test's state out of
  // the next. The body runs before the host member is destroyed.
  ~Arena() { game::ClassValues::reset(); }
  static aerotrack::HostOptions options() {
    aerotrack::HostOptions o = testing_support::hostOptions(4096, {});
    // Read as a decimal number. Without the variable the seed from hostOptions stays.
    if (const char* seed = std::getenv("AEROTRACK_DERBY_SEED")) o.seed = std::strtoull(seed, nullptr, 10);
    return o;
  }
  // Null while there is no Player, which the trace prints as health -1.
  game::PlayerDerbyScript* player() { return m->Player ? m->Player->getComponent<game::PlayerDerbyScript>() : nullptr; }
  // Plays until the level is decided or the clock stops; prints the fight when asked to.
  void play(double seconds) {
    const bool trace = std::getenv("AEROTRACK_DERBY_TRACE") != nullptr;
    double next = 0.0;
    // The lambda is both the stop condition and the place where the trace is printed; seconds caps
    // the run if the fight is never decided.
    host.advanceUntil(
        [&] {
          if (trace && host.world().time().time >= next) {
            // A value starting with '1' prints every 5 simulated seconds, any other value every
            // second. next moves one interval at a time, so if play begins at t=12 with '1', lines
            // come on successive checks until next reaches 15.
            next += std::getenv("AEROTRACK_DERBY_TRACE")[0] == '1' ? 5.0 : 1.0;
            std::string cars;
            for (auto& c : m->AICar)
              if (c) {
                const glm::vec3 q = c->transform().position();
                cars += std::to_string(c->getComponent<game::aiDerbyScript>()->Health) + "@(" +
                        std::to_string(static_cast<int>(q.x)) + "," + std::to_string(static_cast<int>(q.y)) + "," +
                        std::to_string(static_cast<int>(q.z)) + ") ";
              }
            const glm::vec3 p = m->Player ? m->Player->transform().position() : glm::vec3(0.0f);
            std::printf("t=%.0f timer=%.0f player=%d at (%.0f %.0f %.0f) cars=[%s]\n", host.world().time().time,
                        m->timer, player() ? player()->Health : -1, p.x, p.y, p.z, cars.c_str());
          }
          return m->GameFinished || (m->timeFinishedPanel && m->timeFinishedPanel->activeSelf());
        },
        seconds);
  }

  aerotrack::GameHost host;
  game::DerbyModeIGM* m = nullptr;
};

class EveryArena : public ::testing::TestWithParam<int> {};

TEST_P(EveryArena, HoldsItsCarsRoutesPickupsAndWaysOut) {
  Arena a(GetParam());
  game::DerbyModeIGM& m = *a.m;
  ASSERT_EQ(m.levelCount(), kArenas);
  // The table is indexed by the level number itself, with no minus one, so level 6 needs a seventh
  // entry.
  game::LevelDataDerbyModeScript& data = *m.LevlesScript[static_cast<size_t>(GetParam())];
  EXPECT_GE(data.totalAICars, GetParam() == 1 ? 2 : 3);
  EXPECT_EQ(static_cast<int>(m.AICar.size()), data.totalAICars);
  EXPECT_EQ(m.positionpanel.size(), m.AICar.size());
  EXPECT_GE(data.HealthSpawnPoint.size(), 1u);
  for (auto& route : data.waypoints) EXPECT_GE(route->children().size(), 4u);
  EXPECT_FALSE(a.host.world().findAllWithTag("collider").empty());
  EXPECT_NE(a.player(), nullptr);
  if (GetParam() == kArenas) {
    EXPECT_GE(data.totalAICars, 6);
  }
}

TEST_P(EveryArena, TheDerbyBotWinsItWithinItsTimer) {
  Arena a(GetParam());
  game::DerbyModeIGM& m = *a.m;
  m.startTheRace();
  m.Player->addComponent<game::DerbyBot>();
  // The limit is taken from the clock as the fight starts, plus 10 s, so the level's own timer
  // runs out before the cap does.
  a.play(m.timer + 10.0);
  EXPECT_TRUE(m.AICar.empty()) << m.AICar.size() << " cars left, " << m.timer << " s on the clock";
  EXPECT_GT(m.timer, 0.0f);
  // The panel is checked only after 3.2 s more, which leaves room for a delay between the win and
  // its display.
  a.host.advance(3.2);
  EXPECT_TRUE(m.MissionCompletePanel->activeSelf());
}

TEST_P(EveryArena, AnIdlePlayerLosesOrRunsOutOfTime) {
  Arena a(GetParam());
  game::DerbyModeIGM& m = *a.m;
  m.startTheRace();
  a.play(m.timer + 10.0);
  a.host.advance(2.0);
  // Beaten cars leave AICar, so a list that still has entries means the arena was not won.
  EXPECT_FALSE(m.AICar.empty());
  EXPECT_TRUE(m.MissionFailPanel->activeSelf() || m.timeFinishedPanel->activeSelf());
  EXPECT_FALSE(m.MissionCompletePanel->activeSelf());
}

// The end of Range is exclusive, hence the + 1: levels 1 to 6, each run through the three tests
// above, 18 in all.
INSTANTIATE_TEST_SUITE_P(Derby, EveryArena, ::testing::Range(1, kArenas + 1));

// A car driven into a crate at speed: the crate bursts and the car gets a jolt, but it stays on
// the floor (it was once thrown ten metres up and came down inside the floor).
TEST(DerbyCrate, ABurstJoltsTheCarButLeavesItOnTheFloor) {
  Arena a(1);
  game::DerbyModeIGM& m = *a.m;
  m.startTheRace();
  a.host.advance(4.5);
  const glm::vec3 arena = m.level()->gameObject().transform().position();
  engine::GameObject* crate = nullptr;
  // Picks the crate nearest the arena's root, so the choice does not hang on the order of the
  // search. The !crate test comes first and keeps the distance from being taken on a null pointer.
  for (game::BoxExplosion* box : a.host.world().findObjectsOfType<game::BoxExplosion>())
    if (engine::GameObject* o = &box->gameObject();
        !crate || glm::distance(o->transform().position(), arena) < glm::distance(crate->transform().position(), arena))
      crate = o;
  ASSERT_NE(crate, nullptr);
  const glm::vec3 c = crate->transform().position();
  auto* body = m.Player->getComponent<engine::RigidBody>();
  // Sets the car 12 m short of the crate along z, unrotated and just above the floor. At 10 m/s it
  // would cover that in about 1.2 s.
  body->teleport(glm::vec3(c.x, arena.y + 0.05f, c.z - 12.0f), glm::quat(1, 0, 0, 0));
  body->setVelocity(glm::vec3(0, 0, 10));
  // Both start beyond any real height, so the first frame replaces them.
  float highest = -1e9f, lowest = 1e9f;
  bool burst = false;
  for (int i = 0; i < 300; ++i) {
    a.host.frame();
    const float y = m.Player->transform().position().y - arena.y;
    highest = std::max(highest, y), lowest = std::min(lowest, y);
    // Latched, so a burst still counts if the pieces are gone by the last frame.
    burst = burst || a.host.world().find("ShatterBox") != nullptr;
  }
  EXPECT_TRUE(burst);
  // Heights are relative to the arena's root: the car may hop up to 2 m and dip up to 0.3 m on the
  // way, but must end within 0.2 m of the floor.
  EXPECT_LT(highest, 2.0f);
  EXPECT_GT(lowest, -0.3f);
  EXPECT_NEAR(m.Player->transform().position().y - arena.y, 0.0f, 0.2f);
}

}  // namespace
