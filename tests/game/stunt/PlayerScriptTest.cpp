// The player vehicle on a stunt track: checkpoints, respawns, launchers, volumes and obstacles.
#include <gtest/gtest.h>

#include "engine/effects/BreakableWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vehicles/ChaseCamera.h"
#include "game/modes/stunt/CameraShake.h"
#include "game/modes/stunt/animationHandler.h"
#include "tests/game/stunt/StuntTestHost.h"

using stunt_test::StuntHost;

namespace {

// gtest builds a new fixture, and so a new StuntHost, for every test, so no run leaks into the
// next. Each test calls level() before the other helpers, because placeAt() and volume() work from
// the Player of the run it starts.
class OnTrack : public ::testing::Test {
 protected:
  StuntHost h;
  // The vehicle matters for launchers: vehicle 0 loses them from level 4 on, so tests that need a
  // launcher to work on level 4 or 8 pass vehicle 5 instead.
  game::IngameManager& level(int n, int vehicle = 0) {
    game::IngameManager& m = h.start(n, "Game", vehicle);
    m.SkipBtn();
    return m;
  }
  game::PlayerScript& ps() { return h.player(); }
  // Holds the car on a point for a few frames (long enough for physics steps to see it there).
  void placeAt(const glm::vec3& p, int frames = 1) {
    // The position is written again before each frame, so gravity or leftover speed can't carry
    // the car off the point while physics catches up.
    for (int i = 0; i < frames; ++i) {
      h.m().Player->transform().setPosition(p);
      h.frames(1);
    }
  }
  // The object gets no collider here, so tests deliver its contact by hand through enter() or
  // hit(). The offset is 3 units along the world's z axis, not along the car's heading, and the
  // crate test counts on that same offset.
  engine::GameObject& volume(const std::string& name, const std::string& tag = "Untagged") {
    engine::GameObject& o = h.world().createObject(name);
    o.setTag(tag);
    o.transform().setPosition(h.m().Player->transform().position() + glm::vec3(0, 0, 3));
    return o;
  }
  // Calls the trigger handler directly with only `other` filled in. It runs at once, so its
  // immediate effects can be checked without advancing a frame.
  void enter(engine::GameObject& o) {
    engine::Collision c;
    c.other = &o;
    ps().onTriggerEnter(c);
  }
  // The solid-contact twin of enter(): the same hand-made collision, sent to onCollisionEnter
  // instead.
  void hit(engine::GameObject& o) {
    engine::Collision c;
    c.other = &o;
    ps().onCollisionEnter(c);
  }
};

}  // namespace

TEST_F(OnTrack, KPathPointsGiveKMinusOneReachableOnesAndTheBannerOnlyAtTheirGates) {
  game::IngameManager& m = level(1);
  // A kinematic body ignores gravity and forces, so the car stays on each point during the long
  // waits in the loop.
  h.body().setKinematic(true);
  const auto& path = ps().path;
  const auto& gates = m.levelscript->CheckPointsArea;
  const size_t K = path.size();
  ASSERT_GE(K, 4u);
  // The first and last points have no gate, hence K - 2. With six points there are four gates, and
  // points 1 to 4 pass gates 0 to 3.
  ASSERT_EQ(gates.size(), K - 2);
  EXPECT_EQ(ps().Target.get(), path[0].get());
  int banners = 0;
  for (size_t i = 0; i < K; ++i) {
    // Without this wait the banner from point i - 1 could still be showing at point i, and a
    // silent point would fail the banner check.
    h.advance(2.1);  // the last banner goes
    placeAt(path[i]->transform().position());
    // With K = 6 the counter reads 1, 2, 3, 4, 5 and then 5 again: it stops at the index of the
    // last point.
    EXPECT_EQ(ps().counter, static_cast<int>(std::min(i + 1, K - 1))) << "at point " << i;
    // Gates behind the car are off and those ahead stay on. With K = 6, after point 2 gates 0 and
    // 1 are off and 2 and 3 are on; from point 4 on all are off. Empty entries in the list are
    // skipped.
    for (size_t g = 0; g < K - 2; ++g)
      if (gates[g]) {
        EXPECT_EQ(gates[g]->activeSelf(), g >= std::min(i, K - 2)) << "gate " << g << " after point " << i;
      }
    // Point i passes gate i - 1 where the course has one; the points between gates are silent.
    const bool atGate = i >= 1 && i < K - 1 && gates[i - 1];
    EXPECT_EQ(h.showing(m.CHeckPointImage), atGate) << "at point " << i;
    banners += atGate;
  }
  // Guards against a pass on a course whose gate entries are nearly all empty, where the loop
  // would hardly test the banner.
  EXPECT_GE(banners, 2);
  EXPECT_EQ(ps().Target.get(), path[K - 1].get());  // the last point is never counted
  h.advance(2.1);
  EXPECT_FALSE(h.showing(m.CHeckPointImage));
}

TEST_F(OnTrack, AKillZoneRightAfterTheStartReturnsTheCarToTheFirstPointOnceItWasReached) {
  game::IngameManager& m = level(1);
  // A radius of 1 puts the two placements below on either side of the limit: 1.5 units away is a
  // miss, 0.5 is a hit.
  ps().DstanceFromPoint = 1.0f;
  engine::GameObject* killZone = h.world().findAnywhere("KillZone");
  ASSERT_NE(killZone, nullptr);
  const engine::GameObject& p0 = *ps().path[0];
  // Not reached yet (1.5 units away): the fall only stops the car.
  placeAt(p0.transform().position() + glm::vec3(1.5f, 0, 0), 3);
  EXPECT_EQ(ps().counter, 0);
  const glm::vec3 below = killZone->transform().position();
  m.Player->transform().setPosition(below);
  // The car needs a clear falling speed first, or the check that it was stopped would prove
  // nothing.
  h.body().setVelocity({0, -20, 0});
  h.frames(3);
  EXPECT_NEAR(glm::length(h.body().velocity()), 0.0f, 1.0f);
  EXPECT_LT(m.Player->transform().position().y, p0.transform().position().y - 20.0f);
  // Within one unit: reached; the kill zone now brings the car back to it.
  placeAt(p0.transform().position() + glm::vec3(0.5f, 0, 0), 3);
  EXPECT_EQ(ps().counter, 1);
  m.Player->transform().setPosition(below);
  h.frames(3);
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), p0.transform().position()), 0.0f, 0.6f);
  // The dot product of two unit vectors is 1 when they point the same way; the tolerance of 0.01
  // allows about 8 degrees.
  EXPECT_NEAR(glm::dot(m.Player->transform().forward(), p0.transform().forward()), 1.0f, 0.01f);
  EXPECT_EQ(ps().counter, 1);  // a respawn keeps the progress
}

// The two results are separate: vehicle 1 on level 6 keeps the launcher active, yet the player
// doesn't take over its freeze and velocity settings.
struct LauncherCase {
  int level, vehicle;
  bool launcherGone, settingsTaken;
};

class OldVehicles : public OnTrack, public ::testing::WithParamInterface<LauncherCase> {};

TEST_P(OldVehicles, LoseTheLaunchersLiftFromSomeLevelOn) {
  const LauncherCase c = GetParam();
  game::IngameManager& m = level(4, c.vehicle);
  // The scene is that of level 4 in every case and only the level number changes afterwards, so
  // all cases use the same Launcher1.
  m.currentLevel = c.level;
  engine::GameObject* launcher = h.world().findAnywhere("Launcher1");
  ASSERT_NE(launcher, nullptr);
  auto* handler = launcher->getComponent<game::animationHandler>();
  handler->freeze = true;
  handler->UseVelocity = true;
  enter(*launcher);
  EXPECT_EQ(!launcher->activeSelf(), c.launcherGone);
  EXPECT_EQ(ps().freeze, c.settingsTaken);
  EXPECT_EQ(ps().usevelocity, c.settingsTaken);
  // The camera goes to the launcher's mount in every case, and the controls hide.
  EXPECT_TRUE(ps().changed);
  EXPECT_EQ(m.MainCamera->parent(), handler->cameraObj.get());
  EXPECT_FALSE(m.CarCamera->following);
  for (auto& item : m.OptionalItems) EXPECT_FALSE(item->activeSelf());
}

// The cases sit on both sides of each limit: vehicle 0 changes between levels 3 and 4, vehicle 1
// between 5 and 6, vehicle 2 between 7 and 8. Vehicles 3 and 4 still take the settings on levels 8
// and 10.
INSTANTIATE_TEST_SUITE_P(Levels, OldVehicles,
                         ::testing::Values(LauncherCase{3, 0, false, true}, LauncherCase{4, 0, true, false},
                                           LauncherCase{9, 0, true, false}, LauncherCase{5, 1, false, true},
                                           LauncherCase{6, 1, false, false}, LauncherCase{7, 2, false, true},
                                           LauncherCase{8, 2, false, false}, LauncherCase{8, 3, false, true},
                                           LauncherCase{10, 4, false, true}));

TEST_F(OnTrack, TheEndOfAStuntFreesTheCameraAndAppliesTheLaunchersFreezeOrBoost) {
  game::IngameManager& m = level(8, 5);
  engine::GameObject* launcher = h.world().findAnywhere("Launcher1");
  auto* handler = launcher->getComponent<game::animationHandler>();
  // One launcher serves both passes with opposite flags, so each pass shows one ending alone: a
  // dead stop, then a boost. The speed is set to 20 again each time, since the first pass leaves
  // the car at zero.
  for (bool freeze : {true, false}) {
    h.frames(2);  // a new physics step: the same volume entered twice in one step counts once
    handler->freeze = freeze;
    handler->UseVelocity = !freeze;
    h.body().setVelocity(m.Player->transform().forward() * 20.0f);
    enter(*launcher);
    ps().removeWaypoint();
    EXPECT_EQ(m.MainCamera->parent(), nullptr);
    EXPECT_TRUE(m.CarCamera->following);
    EXPECT_FALSE(ps().changed || ps().freeze || ps().usevelocity);
    for (auto& item : m.OptionalItems) EXPECT_TRUE(item->activeSelf());
    if (freeze) {
      EXPECT_EQ(h.body().velocity(), glm::vec3(0.0f));
    } else {
      h.frames(2);  // the boost acts over the next physics step: 500 × 0.02 s
      // Starting from 20, the boost adds about 500 × 0.02 = 10, giving about 30; the limit of 27
      // leaves room for losses but is out of reach without the boost.
      EXPECT_GT(glm::dot(h.body().velocity(), m.Player->transform().forward()), 27.0f);
    }
  }
}

TEST_F(OnTrack, ALauncherSweepEndsTheStuntByItself) {
  game::IngameManager& m = level(4, 5);
  enter(*h.world().findAnywhere("Launcher1"));
  EXPECT_TRUE(ps().changed);
  // removeWaypoint() is not called by the test here; letting time pass has to be enough to end the
  // stunt.
  h.advance(1.7);
  EXPECT_FALSE(ps().changed);
  EXPECT_EQ(m.MainCamera->parent(), nullptr);
  EXPECT_TRUE(m.CarCamera->following);
}

TEST_F(OnTrack, ARespawnInTheStuntSceneBringsBackTheLaunchersItLost) {
  // Vehicle 0 on level 4 is the pairing in which entering a launcher switches it off, which gives
  // the respawn something to restore.
  game::IngameManager& m = level(4, 0);
  engine::GameObject* launcher = h.world().findAnywhere("Launcher1");
  ASSERT_EQ(m.levelscript->MOveUpwards.size(), 1u);
  enter(*launcher);
  EXPECT_FALSE(launcher->activeSelf());
  ps().Respawn();
  EXPECT_TRUE(launcher->activeSelf());
}

struct HurdleCase {
  float kmh;
  bool shakes;
};

class HurdleHit : public OnTrack, public ::testing::WithParamInterface<HurdleCase> {};

TEST_P(HurdleHit, ShakesTheCameraOnlyAboveFiftyAndEndsExactlyWhereItWas) {
  game::IngameManager& m = level(7);
  h.body().setKinematic(false);
  engine::GameObject& eye = *m.MainCamera->findChild("Eye");
  auto* shake = m.MainCamera->getComponent<game::CameraShake>();
  h.frames(5);
  // The rest position is local to the camera object, so the camera following the car doesn't count
  // as shaking.
  const glm::vec3 rest = eye.transform().localPosition();
  // The car's speed as it reads it, trimmed to exactly the case's value.
  float v = GetParam().kmh / 3.6f;
  // Each round scales the speed by wanted over measured. If the car read 49 for a wanted 50, the
  // next round would set 50/49 of the previous speed.
  for (int i = 0; i < 3; ++i) {
    h.body().setVelocity(m.Player->transform().forward() * v);
    v *= GetParam().kmh / m.playerCar()->GetSpeed();
  }
  ASSERT_NEAR(m.playerCar()->GetSpeed(), GetParam().kmh, 1e-4f);
  // The tolerance above would also accept a reading just over 50, which is on the shaking side of
  // the limit, so this case must be at or below it.
  if (!GetParam().shakes) {
    ASSERT_LE(m.playerCar()->GetSpeed(), 50.0f);
  }
  hit(volume("Hurdle", "Hurdel"));
  EXPECT_EQ(shake->shaking(), GetParam().shakes);
  h.frames(10);
  if (GetParam().shakes) {
    EXPECT_GT(glm::distance(eye.transform().localPosition(), rest), 0.0f);
  }
  h.advance(0.5);
  EXPECT_FALSE(shake->shaking());
  // Compared exactly, not within a tolerance: an offset left by each shake would add up over a
  // run.
  EXPECT_EQ(eye.transform().localPosition(), rest);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HurdleHit, ::testing::Values(HurdleCase{50.0f, false}, HurdleCase{51.0f, true}));

TEST_F(OnTrack, CameraZonesSwitchBetweenTheChaseAndTheSecondCamera) {
  game::IngameManager& m = level(2);
  ASSERT_TRUE(ps().SecondCam);
  EXPECT_FALSE(ps().SecondCam->activeSelf());
  enter(*h.world().findAnywhere("CameraController"));
  EXPECT_TRUE(ps().SecondCam->activeSelf());
  EXPECT_FALSE(m.MainCamera->activeSelf());
  enter(*h.world().findAnywhere("CameraController2"));
  EXPECT_FALSE(ps().SecondCam->activeSelf());
  EXPECT_TRUE(m.MainCamera->activeSelf());
}

TEST_F(OnTrack, TheActionCameraSlowsTimeForTwoSecondsOfGameTime) {
  game::IngameManager& m = level(3);
  enter(*h.world().findAnywhere("ActionCamTrigger"));
  EXPECT_TRUE(ps().ActionCam->activeSelf());
  EXPECT_FALSE(m.MainCamera->activeSelf());
  EXPECT_DOUBLE_EQ(h.world().time().timeScale, 0.3);
  h.advance(6.5);  // 1.95 s of game time
  EXPECT_DOUBLE_EQ(h.world().time().timeScale, 0.3);
  // Another 0.3 s at scale 0.3 adds 0.09 s, bringing game time to 2.04 s, just past the two
  // seconds.
  h.advance(0.3);
  EXPECT_DOUBLE_EQ(h.world().time().timeScale, 1.0);
  EXPECT_FALSE(ps().ActionCam->activeSelf());
  EXPECT_TRUE(m.MainCamera->activeSelf());
}

TEST_F(OnTrack, TheFinishStopsTheDrivingAndEndsTheRun) {
  game::IngameManager& m = level(1);
  engine::GameObject& line = volume("Line", "finish");
  enter(line);
  // Every collider of the car reports the same volume in one step: it counts once.
  enter(line);
  EXPECT_FALSE(m.playerCar()->drivingEnabled());
  EXPECT_TRUE(m.GameFinished);
  const auto& sent = h.host.analytics().sentThisRun();
  // GameFinished would be true after one entry or two, so only this count shows that the second
  // entry was ignored.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "stunt1_clear_overall"), 1);
}

TEST_F(OnTrack, AFuelCanRefillsAndGoesAway) {
  level(1);
  // Set before the can is entered, so the 0.5 expected below is the work of a single can: a gain
  // of 0.4.
  h.gauge().fillAmount = 0.1f;
  engine::GameObject& can = volume("Can", "Fuel");
  enter(can);
  EXPECT_NEAR(h.gauge().fillAmount, 0.5f, 1e-5f);
  EXPECT_FALSE(can.activeSelf());
}

TEST_F(OnTrack, ACrateBurstsIntoPiecesThatArePushedOnAndGoneTwoSecondsLater) {
  game::IngameManager& m = level(4);
  h.body().setKinematic(true);
  engine::GameObject& crate = volume("Crate", "BoxExplode");
  enter(crate);
  // The crate is looked up only after a frame has passed, and by then it must be gone from the
  // world, not just inactive.
  h.frames(1);
  EXPECT_EQ(h.world().findAnywhere("Crate"), nullptr);
  engine::GameObject* pieces = ps().shatterprefab.get();
  ASSERT_NE(pieces, nullptr);
  EXPECT_NEAR(glm::distance(pieces->transform().position(), m.Player->transform().position() + glm::vec3(0, 0, 3)),
              0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(pieces->transform().forward(), m.Player->transform().forward()), 1.0f, 1e-4f);
  // With the frame above, this stays just under two seconds; the next 0.2 s goes past it, and the
  // handle then tests false because the pieces are gone.
  h.advance(1.9);
  EXPECT_TRUE(ps().shatterprefab);
  h.advance(0.2);
  EXPECT_FALSE(ps().shatterprefab);
}

TEST_F(OnTrack, ASolidCrateHitBurstsTooAndTheFirstDrumMakesEveryLaterFramePushBodiesOn) {
  game::IngameManager& m = level(5);
  h.body().setKinematic(true);
  hit(volume("Box", "BoxExplode"));
  h.frames(1);
  EXPECT_TRUE(ps().shatterprefab);
  // The crate must leave this flag alone, so that the drum below is what sets it.
  EXPECT_FALSE(ps().ExplodeDrumsbool);
  engine::GameObject& drum = volume("Drum", "Drums");
  hit(drum);
  EXPECT_TRUE(ps().ExplodeDrumsbool);
  h.advance(2.1);  // the crate's pieces are gone; a loose body close to the car is pushed forward
  engine::GameObject& loose = h.world().createObject("Loose");
  loose.transform().setPosition(m.Player->transform().position() + m.Player->transform().forward() * 1.5f +
                                glm::vec3(0, 1, 0));
  loose.addComponent<engine::BoxCollider>();
  auto& body = loose.addComponent<engine::RigidBody>();
  // Without gravity, and with the crate's pieces already gone, forward speed on this body points
  // to the per-frame push.
  body.setUseGravity(false);
  h.frames(10);
  EXPECT_GT(glm::dot(body.velocity(), m.Player->transform().forward()), 0.5f);
}

TEST_F(OnTrack, DrivingIntoTheWindowBreaksIt) {
  level(6);
  engine::GameObject* pane = h.world().findAnywhere("Window");
  ASSERT_EQ(ps().Window.get(), pane);
  enter(*pane);
  // The pane gains its rigid body and breaks within the handler call itself, so no frame is needed
  // before these checks.
  EXPECT_NE(pane->getComponent<engine::RigidBody>(), nullptr);
  EXPECT_TRUE(pane->getComponent<engine::BreakableWindow>()->broken());
  EXPECT_EQ(pane->getComponent<engine::BreakableWindow>()->pieces().size(), 8u);
}
