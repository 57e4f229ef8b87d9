// The rider on a bike course: path points and gates, the checkpoint message, falls and the course's volumes.
#include <gtest/gtest.h>

#include "engine/vehicles/MotorbikeController.h"
#include "tests/game/bike/BikeTestHost.h"

using bike_test::BikeHost;

namespace {

// Rides the bike onto a path point (at rest) and lets one frame see it there.
void reach(BikeHost& h, int p) {
  const glm::vec3 at = h.point(p);
  // Only x and z come from the point; the height is fixed just above zero, whatever height the
  // point has.
  h.placeBike({at.x, 0.05f, at.z});
  h.frames(1);
}

}  // namespace

TEST(BikeRider, FindsItsBikeTheControllerAndTheCourseAndHidesTheMessage) {
  BikeHost h;
  // Level 2 is started so that the rider has to find the path of the chosen level, not simply that
  // of the first one.
  game::BikeModeManager& m = h.start(2);
  game::BikeColliderController& r = h.rider();
  EXPECT_EQ(r.managerScript.get(), &m);
  EXPECT_EQ(r.rideController.get(), m.Player->getComponent<engine::MotorbikeController>());
  EXPECT_EQ(r.RB.get(), &h.body());
  EXPECT_EQ(r.PathGroup.get(), m.level()->checkpoints.get());
  ASSERT_EQ(r.path.size(), 3u);
  // The target is the path point at the counter's index, so a fresh rider aims at point 0.
  EXPECT_EQ(r.Target.get(), r.path[0].get());
  EXPECT_EQ(r.counter, 0);
  ASSERT_TRUE(r.CHeckPointImage);
  EXPECT_FALSE(r.CHeckPointImage->activeSelf());
}

// Gates lag one behind the points: reaching point 1 removes gate 0. With three points the counter
// stops at 2, because the last point stays the target however long the bike rests on it.
TEST(BikeRider, PointZeroIsSilentPointOneShowsTheMessageAndRemovesGateZeroTheLastIsNeverPassed) {
  BikeHost h;
  game::BikeModeManager& m = h.start(1);
  game::BikeColliderController& r = h.rider();
  auto& gates = m.level()->CheckPointsArea;
  reach(h, 0);
  EXPECT_EQ(r.counter, 1);
  EXPECT_FALSE(r.CHeckPointImage->activeSelf());
  EXPECT_TRUE(gates[0]->activeSelf());
  reach(h, 1);
  EXPECT_EQ(r.counter, 2);
  EXPECT_TRUE(r.CHeckPointImage->activeSelf());
  EXPECT_FALSE(gates[0]->activeSelf());
  EXPECT_TRUE(gates[1]->activeSelf());
  reach(h, 2);
  // Extra frames on the last point show that the counter does not move late either.
  h.frames(5);
  EXPECT_EQ(r.counter, 2);
  EXPECT_EQ(r.Target.get(), r.path[2].get());
  EXPECT_TRUE(gates[1]->activeSelf());
}

TEST(BikeRider, APointWithoutAGateGoesBySilently) {
  BikeHost h;
  game::BikeModeManager& m = h.start(1);
  game::BikeColliderController& r = h.rider();
  m.level()->CheckPointsArea[0] = {};  // point 1 lies between gates
  reach(h, 0);
  reach(h, 1);
  // The counter still advances; a missing gate drops only the message and the gate removal.
  EXPECT_EQ(r.counter, 2);
  EXPECT_FALSE(r.CHeckPointImage->activeSelf());
  EXPECT_TRUE(m.level()->CheckPointsArea[1]->activeSelf());
}

TEST(BikeRider, AnInactivePathPointIsNoPartOfTheCourse) {
  BikeHost h;
  h.boot(0);
  // Must happen between the boot and the first frames, before the rider collects its path; that is
  // why the level is booted here instead of started.
  h.world().findAnywhere("Level0/BotPath/P1")->setActive(false);
  h.manager = h.current();
  h.frames(2);
  EXPECT_EQ(h.rider().path.size(), 2u);
}

TEST(BikeRider, TheMessageShownTwiceWithinTwoSecondsGoesTwoSecondsAfterTheFirst) {
  BikeHost h;
  h.start(0);
  game::BikeColliderController& r = h.rider();
  engine::GameObject& extra = h.world().createObject("Extra");
  extra.transform().setPosition({bike_test::courseX(0), 0.3f, 30.0f});
  // Inserted at index 2, the extra point pushes the last one to index 3 and can therefore be
  // passed, which gives a second message.
  r.path.insert(r.path.begin() + 2, extra.ref());  // a point between P1 and the last
  reach(h, 0);
  reach(h, 1);
  ASSERT_EQ(r.counter, 2);
  h.advance(1.0);
  h.placeBike({bike_test::courseX(0), 0.05f, 30.0f});
  h.frames(1);
  ASSERT_EQ(r.counter, 3);
  EXPECT_TRUE(r.CHeckPointImage->activeSelf());
  // About 1.9 seconds after the first message and 0.9 after the second. The next step passes two
  // seconds from the first; had the second message restarted the time, it would stay up for nearly
  // another second.
  h.advance(0.9);
  EXPECT_TRUE(r.CHeckPointImage->activeSelf());
  h.advance(0.15);
  EXPECT_FALSE(r.CHeckPointImage->activeSelf());
}

TEST(BikeRider, AFallPutsTheRiderAndTheCameraAtTheLastPointReachedAtRest) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  m.SkipBtn();
  reach(h, 0);
  reach(h, 1);
  // Gives the bike a speed that the fall has to take away; without it the check for rest would
  // prove nothing.
  h.body().setVelocity({0.0f, 0.0f, 12.0f});
  h.enterVolume("KillZone");
  const engine::GameObject& p1 = h.levelObject("BotPath/P1");
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), p1.transform().position()), 0.0f, 0.3f);
  const glm::vec3 f = m.Player->transform().forward(), pf = p1.transform().forward();
  // Compares the headings on the ground plane only, so pitch does not count. A dot product above
  // 0.99 allows about eight degrees.
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(pf.x, pf.z))), 0.99f);
  EXPECT_LT(glm::length(h.body().velocity()), 1.0f);
  EXPECT_FALSE(m.GameFinished);  // falls never end a bike level
}

TEST(BikeRider, TheRespawnMovesTheFollowCameraWithTheRider) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  game::BikeColliderController& r = h.rider();
  reach(h, 0);
  reach(h, 1);
  // With following off, the camera can reach the point only if Respawn itself moves it.
  m.followCamera->setFollowing(false);
  h.placeBike({bike_test::courseX(0) + 3.0f, 0.05f, 33.0f});
  // No frame runs after the call, so the positions can be compared to a thousandth; the tests that
  // fall through a volume allow 0.3.
  r.Respawn();
  EXPECT_NEAR(glm::distance(m.followCamera->transform().position(), h.point(1)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), h.point(1)), 0.0f, 1e-3f);
}

TEST(BikeRider, AFallBeforeTheFirstPointGoesBackToTheStart) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  h.enterVolume("KillZone");
  // With the counter at 0 there is no earlier point to return to, so the level's spawn point is
  // used.
  EXPECT_EQ(h.rider().counter, 0);
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), m.level()->spawnPoint->transform().position()), 0.0f,
              0.3f);
}

TEST(BikeRider, TheFinishVolumeTakesTheControlAndFinishesTheLevel) {
  BikeHost h;
  game::BikeModeManager& m = h.start(1);
  m.SkipBtn();
  h.enterVolume("Finish");
  EXPECT_FALSE(m.Player->getComponent<engine::MotorbikeController>()->riderControl());
  EXPECT_TRUE(m.GameFinished);
  EXPECT_TRUE(h.sent("Bike1_clear_overall"));
  // The complete panel comes about three seconds after the finish, while the event above is sent
  // at once.
  h.advance(3.1);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
}

TEST(BikeRider, TheAdVolumeServesOncePerRun) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  h.enterVolume("ShowAd");
  engine::GameObject& volume = h.levelObject("ShowAd");
  // The volume switches itself off on entry, and this is what keeps a second visit from asking
  // again.
  EXPECT_FALSE(volume.activeSelf());
  EXPECT_TRUE(h.showing(m.ShowAdAfter3Sec));
  h.advance(2.1);
  EXPECT_EQ(h.key("LoadAdCallDB"), 1);
  // Clears the first request, so a second one would be visible in the key.
  h.settings().setInt("LoadAdCallDB", 0);
  // Takes the bike well away for a few frames, so that coming back is a new entry and not a
  // continued stay.
  h.placeBike({0.0f, 0.05f, -30.0f});
  h.frames(3);
  h.enterVolume("ShowAd");
  EXPECT_FALSE(h.showing(m.ShowAdAfter3Sec));
  h.advance(2.1);
  EXPECT_EQ(h.key("LoadAdCallDB"), 0);
}

TEST(BikeRider, TheCityVolumeRidesOnIntoTheFreeRide) {
  BikeHost h;
  h.start(0);
  h.enterVolume("MoveToCity");
  EXPECT_EQ(h.key("MoveToCity"), 1);
  // The key is written at once, but the scene change needs frames to be applied.
  h.frames(2);
  EXPECT_EQ(h.activeScene(), "Scene Day Bike");
}

TEST(BikeRider, RemoveWaypointShowsTheRidingControls) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  h.rider().removeWaypoint();
  for (auto& item : m.OptionalItems) EXPECT_TRUE(h.showing(item));
}

TEST(BikeRider, TheResetButtonPutsTheRiderBack) {
  BikeHost h;
  game::BikeModeManager& m = h.start(0);
  reach(h, 0);
  reach(h, 1);
  h.placeBike({bike_test::courseX(0) - 4.0f, 0.05f, 35.0f});
  // Like Respawn, the button acts within the call: with points 0 and 1 reached, the bike is back
  // at point 1 before another frame runs.
  m.ResetCar();
  EXPECT_NEAR(glm::distance(m.Player->transform().position(), h.point(1)), 0.0f, 1e-3f);
}
