// The race track behaviours: the player's respawn path and volumes, boosters, the finish line's
// places, an opponent's way back onto its route and the see-through volume.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/AIDriver.h"
#include "game/modes/race/AiData.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/OpponentFollow.h"
#include "game/modes/race/PlayerRaceScript.h"
#include "game/modes/race/RaceModeIGM.h"
#include "tests/game/stunt/StuntTestHost.h"

namespace race_test {

using engine::GameObject;

// A bare scene with a race controller that is called but never run (its own start sequence is
// tested with the controller), a level with a straight respawn path along +z, and builders for
// cars and volumes.
class RaceTrack : public ::testing::Test {
 protected:
  // Builds the track before any frame runs. `content` is declared before `host` because the host's
  // options need its path.
  RaceTrack() : content({"RaceTrackBench"}), host(stunt_test::options(4096, content.path())) {
    // Class-wide values outlive a test, so they are reset here and again in the destructor;
    // otherwise one test's race state would leak into the next.
    game::ClassValues::reset();
    game::RaceModeIGM::restartFirstTime = false;
    std::string err;
    EXPECT_TRUE(host.bootInto("RaceTrackBench", &err)) << err;
    manager = &world().createObject("RaceModeIGM").addComponent<game::RaceModeIGM>();
    // Disabled before the first frame, so its own start sequence and updates stay out of the way
    // while tests and track scripts still call its methods.
    manager->setEnabled(false);
    manager->currentLevel = 1;
    GameObject& levelObject = world().createObject("Level1");
    level = &levelObject.addComponent<game::LevelDataRaceModeScript>();
    GameObject& points = world().createObject("Checkpoints");
    // The path points lie at z 0, 20, 40 and 60. Tests name them by index, so point 2 is the one
    // at z 40.
    for (int i = 0; i < 4; ++i) {
      GameObject& p = world().createObject("P" + std::to_string(i));
      p.setParent(&points);
      p.transform().setPosition({0.0f, 0.5f, 20.0f * static_cast<float>(i)});
    }
    level->checkpoints = points.ref();
    // Index 0 is left empty so that currentLevel 1 picks the level made above.
    manager->LevlesScript = {engine::Ref<game::LevelDataRaceModeScript>(), engine::refTo(level)};
    failInfo = &world().createObject("LevelFailInfo").addComponent<engine::Text>();
    manager->LevelFailInfo = engine::refTo(failInfo);
  }
  ~RaceTrack() override { game::ClassValues::reset(); }

  engine::World& world() { return host.world(); }
  // An unset key reads as 0, the same as a stored 0, so a check for 0 cannot tell the two apart.
  int key(const std::string& k) { return host.settings().getInt(k, 0); }
  bool sent(const std::string& event) { return host.analytics().wasSent(event); }
  // A frame is always 0.02 s here, so 50 frames make one second. The frame counts and speeds in
  // the tests below are worked out from this step.
  void frames(int n) {
    for (int i = 0; i < n; ++i) host.frame(0.02);
  }

  GameObject& car(const std::string& name, const std::string& tag, const glm::vec3& at) {
    GameObject& o = world().createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().size = {2.0f, 1.0f, 4.0f};
    auto& body = o.addComponent<engine::RigidBody>();
    // Without gravity a car keeps its height of 0.5 although the scene has no ground, and moves
    // only by the velocity a test gives it.
    body.useGravity = false;
    return o;
  }
  game::PlayerRaceScript& player(const glm::vec3& at = {0.0f, 0.5f, -5.0f}) {
    GameObject& o = car("Player", "Player", at);
    auto& script = o.addComponent<game::PlayerRaceScript>();
    // The manager has to be set before the frame below, in which the script starts and after which
    // its path is ready for the tests.
    script.managerScript = engine::refTo(manager);
    frames(1);
    return script;
  }
  GameObject& volume(const std::string& name, const glm::vec3& at, const std::string& tag = "",
                     const glm::vec3& size = {10.0f, 4.0f, 1.0f}) {
    GameObject& o = world().createObject(name);
    if (!tag.empty()) o.setTag(tag);
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
  }
  // Drives a body through whatever stands at z, from 3 in front of it to 3 beyond (a negative
  // speed backs it through from the far side).
  void passThrough(GameObject& o, float z, float speed = 30.0f) {
    // At the default speed 12 frames cover 7.2 units: for z 100 the car goes from 97 to 104.2.
    // With its length of 4 it begins clear of a volume 1 unit deep and ends wholly beyond it.
    // Backwards it goes from 103 to 95.8. The x value is kept, so cars stay in their lanes.
    auto* body = o.getComponent<engine::RigidBody>();
    o.transform().setPosition({o.transform().position().x, 0.5f, speed > 0.0f ? z - 3.0f : z + 3.0f});
    body->setVelocity({0.0f, 0.0f, speed});
    frames(12);
    body->setVelocity(glm::vec3(0.0f));
  }
  // Takes the player's car round its path: every point in turn.
  void lap(game::PlayerRaceScript& script) {
    // The car is placed on each point for one frame, which is enough for the script to take it.
    // The points end at z 60, so a finish line at z 100 is not touched by the lap itself.
    for (auto& point : script.path) {
      script.transform().setPosition(point->transform().position());
      frames(1);
    }
    ASSERT_TRUE(script.lapComplete());
  }
  game::FinishLine& finishLine(float z) {
    // The line is 60 wide, from x -30 to 30, and so spans the lanes at -8, 0, 8 and 16 that the
    // tests use.
    GameObject& line = volume("FinishLine", {0.0f, 0.5f, z}, "", {60.0f, 4.0f, 1.0f});
    auto& finish = line.addComponent<game::FinishLine>();
    finish.position = 0;
    finish.GameMAnager = engine::refTo(manager);
    return finish;
  }

  // Declared before the host, so it is built first and destroyed last, and the folder exists for
  // as long as the host does.
  stunt_test::StubbedContent content;
  aerotrack::GameHost host;
  game::RaceModeIGM* manager = nullptr;
  game::LevelDataRaceModeScript* level = nullptr;
  engine::Text* failInfo = nullptr;
};

TEST_F(RaceTrack, APathPointIsTakenOnlyWithinItsReachAndTheLastIsNeverPassed) {
  game::PlayerRaceScript& script = player({3.0f, 0.5f, 0.0f});
  ASSERT_EQ(script.path.size(), 4u);
  script.DstanceFromPoint = 1.0f;
  frames(2);
  EXPECT_EQ(script.counter, 0) << "3 units beside point 0 is too far with a reach of 1";
  // 0.9 units is inside the reach of 1, where the 3 units before were not, so only the distance
  // has changed between the two checks.
  script.transform().setPosition({0.9f, 0.5f, 0.0f});
  frames(2);
  EXPECT_EQ(script.counter, 1);
  for (float z : {20.0f, 40.0f, 60.0f}) {
    script.transform().setPosition({0.0f, 0.5f, z});
    frames(2);
  }
  // Four points were reached but the counter stops at 3, the last index, so it stays valid for
  // `path`.
  EXPECT_EQ(script.counter, 3);
  EXPECT_EQ(script.Target.get(), script.path.back().get()) << "the last point stays the target";
}

TEST_F(RaceTrack, RespawnPutsTheCarOnThePreviousPointFacingTheTargetAndStopsIt) {
  game::PlayerRaceScript& script = player({0.0f, 0.5f, 0.0f});
  script.transform().setPosition({0.0f, 0.5f, 20.0f});
  frames(2);  // points 0 and 1 reached: the target is point 2
  ASSERT_EQ(script.counter, 2);
  // Off the track, far below it and falling, so position, direction and speed all have to be put
  // right by the respawn.
  script.transform().setPosition({30.0f, -40.0f, 30.0f});
  script.RB->setVelocity({5.0f, -20.0f, 0.0f});
  script.Respawn();
  frames(1);
  EXPECT_NEAR(glm::distance(script.transform().position(), glm::vec3(0.0f, 0.5f, 20.0f)), 0.0f, 0.05f);
  EXPECT_GT(script.transform().forward().z, 0.99f) << "looks towards point 2";
  EXPECT_LT(glm::length(script.RB->velocity()), 0.5f);
  EXPECT_EQ(script.CarRespawn, 1);

  // The second half repeats the respawn with the race over: the car stays near z 50 and the count
  // stays at 1.
  manager->GameFinished = true;
  script.transform().setPosition({0.0f, 0.5f, 50.0f});
  script.Respawn();
  frames(1);
  EXPECT_GT(script.transform().position().z, 49.0f) << "after the finish a respawn does nothing";
  EXPECT_EQ(script.CarRespawn, 1);
}

TEST_F(RaceTrack, EveryThirdRespawnVolumeAfterTheFirstAsksForTheFailedLevelAd) {
  game::PlayerRaceScript& script = player({0.0f, 0.5f, 0.0f});
  GameObject& pit = volume("Pit", {40.0f, 0.5f, 10.0f}, "collider");
  std::vector<int> asked;
  for (int fall = 1; fall <= 7; ++fall) {
    // Cleared before each fall, so a 1 afterwards belongs to this fall and not to an earlier one.
    host.settings().setInt("LvlFailedAdCallDB", 0);
    // From z 6 the front of the car is at 8 and meets the pit's near side at 9.5 after 1.5 units,
    // about 0.05 s at speed 30. Ten frames leave ample time for the contact and the respawn.
    script.transform().setPosition({40.0f, 0.5f, 6.0f});
    script.RB->setVelocity({0.0f, 0.0f, 30.0f});
    frames(10);
    if (key("LvlFailedAdCallDB") == 1) asked.push_back(fall);
  }
  EXPECT_EQ(asked, (std::vector<int>{4, 7})) << "the 4th and the 7th fall";
  // Falls 1 to 3 bring the count to 3, the 4th asks for the ad and leaves 1, falls 5 and 6 bring
  // it back to 3, and the 7th asks again and leaves 1.
  EXPECT_EQ(script.CarRespawn, 1) << "the count starts again with the respawn after an ad";
  (void)pit;
}

TEST_F(RaceTrack, EachBoosterEndsItsOwnThreeSecondBoost) {
  game::PlayerRaceScript& script = player({0.0f, 0.5f, 0.0f});
  volume("Booster", {20.0f, 0.5f, 10.0f});
  volume("Booster", {20.0f, 0.5f, 30.0f});
  // The front of the car meets the first booster at about 0.08 s and the second at about 1.08 s.
  // The run ends at 3.2 s, past the first boost's three seconds but well before 4.08 s, when a
  // boost renewed by the second would end.
  script.transform().setPosition({20.0f, 0.5f, 6.0f});
  script.RB->setVelocity({0.0f, 0.0f, 20.0f});  // 2 s from the first booster to the second
  frames(10);
  EXPECT_TRUE(manager->useNitro);
  frames(100);  // through the second one
  script.RB->setVelocity(glm::vec3(0.0f));
  frames(50);  // 3.2 s after the first, 2.1 s after the second
  EXPECT_FALSE(manager->useNitro) << "the first booster's stop ends the boost; the second does not extend it";
}

// One order of arrival at the line: how many opponents cross before the player, and whether the
// player should then win.
struct Crossing {
  const char* name;
  int opponentsFirst;
  bool won;
};

class FinishOrder : public RaceTrack, public ::testing::WithParamInterface<Crossing> {};

TEST_P(FinishOrder, ThePlayerWinsOnlyWhenNoOpponentCrossedFirst) {
  const Crossing c = GetParam();
  game::FinishLine& finish = finishLine(100.0f);
  game::PlayerRaceScript& script = player({0.0f, 0.5f, 80.0f});
  // The lap has to come first, since a crossing without it does not count for the player.
  lap(script);
  const int before = key("TotalPoints");
  for (int i = 0; i < c.opponentsFirst; ++i)
    passThrough(car("Opponent" + std::to_string(i), "opponent", {8.0f * (i + 1), 0.5f, 80.0f}), 100.0f);
  passThrough(script.gameObject(), 100.0f);
  // This opponent crosses after the player, which must not turn a win into a loss, though it still
  // adds to the line's count.
  passThrough(car("Late", "opponent", {-8.0f, 0.5f, 80.0f}), 100.0f);
  // The line counts opponents only. With two ahead the result is 3, the two and the late one; the
  // player's own crossing adds nothing.
  EXPECT_EQ(finish.position, c.opponentsFirst + 1) << "each opponent counted once";
  if (c.won) {
    EXPECT_EQ(key("TotalPoints"), before + 100);
    EXPECT_TRUE(manager->GameFinished);
    EXPECT_TRUE(sent("race1_clear_overall"));
  } else {
    EXPECT_EQ(failInfo->text, "Opponent Wins...");
    EXPECT_EQ(key("TotalPoints"), before) << "no points for a loss";
    EXPECT_TRUE(sent("race1_fail_overall"));
  }
}

// The generator turns each name into the last part of the test's name, so names must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(Races, FinishOrder,
                         ::testing::Values(Crossing{"PlayerFirst", 0, true}, Crossing{"AfterOne", 1, false},
                                           Crossing{"AfterTwo", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A crossing finishes only a car that drives over the line along the track after its lap: the
// grid lies just beyond the line, so a car backed over it (or turned round) must win nothing.
struct LineCrossing {
  const char* name;
  bool player;
  // For an opponent, false gives it a driver with a route still ahead of it, and true leaves it
  // with no driver at all.
  bool lapDone;  // the player went round its path; an opponent has a route it has not driven
  float speed;   // along the track; negative is backwards
  bool counts;
};

class FinishRule : public RaceTrack, public ::testing::WithParamInterface<LineCrossing> {};

TEST_P(FinishRule, OnlyAForwardCrossingAfterTheLapCounts) {
  const LineCrossing c = GetParam();
  game::FinishLine& finish = finishLine(100.0f);
  const int before = key("TotalPoints");
  if (c.player) {
    game::PlayerRaceScript& script = player({0.0f, 0.5f, 80.0f});
    // Without the lap the script's path is still unfinished when the car reaches the line.
    if (c.lapDone) lap(script);
    passThrough(script.gameObject(), 100.0f, c.speed);
    EXPECT_EQ(manager->GameFinished, c.counts);
    EXPECT_EQ(key("TotalPoints"), before + (c.counts ? 100 : 0));
    EXPECT_EQ(sent("race1_clear_overall"), c.counts);
    // A crossing that does not count must be ignored altogether: it is no win, but it must not be
    // taken for a loss either.
    EXPECT_FALSE(sent("race1_fail_overall"));
    return;
  }
  GameObject& o = car("Opponent", "opponent", {8.0f, 0.5f, 80.0f});
  if (!c.lapDone) {
    GameObject& route = world().createObject("Route");
    for (int i = 0; i < 4; ++i) {
      GameObject& w = world().createObject("W" + std::to_string(i));
      w.setParent(&route);
      // The waypoints begin at z 200, while passThrough stops near 104, so the opponent meets the
      // line with its whole route still to drive.
      w.transform().setPosition({8.0f, 0.5f, 200.0f + 100.0f * static_cast<float>(i)});
    }
    o.addComponent<engine::AIDriver>().SetAIRoute(&route);
  }
  passThrough(o, 100.0f, c.speed);
  // For an opponent the line's count shows whether the crossing was accepted. Even an accepted one
  // does not end the player's race.
  EXPECT_EQ(finish.position, c.counts ? 1 : 0);
  EXPECT_FALSE(manager->GameFinished);
}

// Two of the player's cases differ from the good one in a single respect, direction or lap, so
// each condition is shown to matter by itself.
INSTANTIATE_TEST_SUITE_P(Crossings, FinishRule,
                         ::testing::Values(LineCrossing{"PlayerAfterTheLap", true, true, 30.0f, true},
                                           LineCrossing{"PlayerBackingOverFromTheGrid", true, false, -30.0f, false},
                                           LineCrossing{"PlayerBackwardsAfterTheLap", true, true, -30.0f, false},
                                           LineCrossing{"PlayerForwardsWithoutTheLap", true, false, 30.0f, false},
                                           LineCrossing{"OpponentWithoutARoute", false, true, 30.0f, true},
                                           LineCrossing{"OpponentBackwards", false, true, -30.0f, false},
                                           LineCrossing{"OpponentBeforeItsLap", false, false, 30.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceTrack, AnOpponentRespawnsAtItsCurrentWaypointAtRest) {
  GameObject& route = world().createObject("Route");
  for (int i = 0; i < 3; ++i) {
    GameObject& w = world().createObject("W" + std::to_string(i));
    w.setParent(&route);
    w.transform().setPosition({0.0f, 0.5f, 50.0f * static_cast<float>(i)});
    // Turned a quarter round, the waypoints face +x while a new car faces +z, so the check on
    // forward() proves that the rotation was taken over too.
    w.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  }
  GameObject& o = car("Opponent", "opponent", {0.0f, 0.5f, 30.0f});
  auto& ai = o.addComponent<engine::AIDriver>();
  auto& data = o.addComponent<game::AiData>();
  // This frame lets AiData start; the test uses its rigidBody below without having set it.
  frames(1);
  ai.SetAIRoute(&route);
  // Kept from before the respawn, so the car is compared with the waypoint it was heading for when
  // it left the track.
  engine::GameObject* at = ai.currentWaypoint();
  ASSERT_NE(at, nullptr);
  o.transform().setPosition({40.0f, -30.0f, 0.0f});
  data.rigidBody->setVelocity({10.0f, -10.0f, 0.0f});
  data.Respawn();
  frames(1);
  EXPECT_LT(glm::distance(o.transform().position(), at->transform().position()), 0.05f);
  EXPECT_GT(o.transform().forward().x, 0.99f) << "turned as the waypoint";
  EXPECT_LT(glm::length(data.rigidBody->velocity()), 0.5f);
}

TEST_F(RaceTrack, TheSeeThroughVolumeFollowsTheFirstOpponentAndFadesItsPaintWhileThePlayerIsNear) {
  auto* library = world().service<engine::MaterialLibrary>();
  ASSERT_NE(library, nullptr);
  library->get("TestOpponentBody")->color = {0.8f, 0.1f, 0.1f, 1.0f};
  // The window begins with an alpha of 0.9 on purpose. If the fade ended by setting every material
  // to 1, the last check would catch it.
  library->get("TestOpponentWindow")->color = {0.1f, 0.1f, 0.2f, 0.9f};
  GameObject& o = car("Opponent", "opponent", {0.0f, 0.5f, 200.0f});
  o.addComponent<engine::AIDriver>();
  o.addComponent<game::AiData>().carMaterials = {"TestOpponentBody", "TestOpponentWindow"};
  GameObject& ghost = world().createObject("OpponentFollow");
  auto& box = ghost.addComponent<engine::BoxCollider>();
  box.size = {6.0f, 4.0f, 12.0f};
  box.isTrigger = true;
  auto& follow = ghost.addComponent<game::OpponentFollow>();
  // 60 frames are 1.2 s, just over the second the volume waits before it takes a target.
  frames(60);  // it takes its opponent after 1 s
  EXPECT_EQ(follow.target.get(), &o);
  EXPECT_LT(glm::distance(ghost.transform().position(), o.transform().position()), 0.01f);
  // In the next lane: into the volume beside the opponent, never against it.
  game::PlayerRaceScript& script = player({2.5f, 0.5f, 180.0f});
  // From z 180, 100 frames at speed 10 lead to z 200, right beside the opponent. The volume covers
  // x -3 to 3 and z 194 to 206, and the player's box covers x 1.5 to 3.5, so they overlap while
  // 0.5 units remain between the two cars.
  script.RB->setVelocity({0.0f, 0.0f, 10.0f});
  frames(100);  // 20 m: into the volume
  EXPECT_TRUE(library->get("TestOpponentBody")->transparent);
  EXPECT_LT(library->get("TestOpponentBody")->color.a, 0.5f);
  // Two seconds at speed 30 take the player 60 units on to z 260, far beyond the volume's end at
  // 206.
  script.RB->setVelocity({0.0f, 0.0f, 30.0f});
  frames(100);  // and well out of it again
  EXPECT_FALSE(library->get("TestOpponentBody")->transparent);
  EXPECT_FLOAT_EQ(library->get("TestOpponentBody")->color.a, 1.0f);
  EXPECT_FLOAT_EQ(library->get("TestOpponentWindow")->color.a, 0.9f) << "the window keeps its own tint";
}

}  // namespace race_test
