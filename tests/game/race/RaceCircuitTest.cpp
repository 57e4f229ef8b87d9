// Race circuits laid out from their segments: what a race needs is where it belongs on every
// shipped level, only the played level is laid out, and a description that makes no circuit is
// refused with a reason (at load, or when it would be laid out) instead of a broken level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/track/TrackAnchor.h"
#include "engine/track/TrackBuilder.h"
#include "game/GameTypes.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/RaceCircuit.h"
#include "game/modes/race/RaceModeIGM.h"
#include "tests/game/stunt/StuntTestHost.h"
#include "tests/support/CircuitLap.h"

namespace {

constexpr int kLevels = 8;

using testing_support::CentreLine;
using testing_support::lapOrder;

class ShippedCircuit : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ShippedCircuit, IsAClosedLapWithItsPathLanesGridAndLineWhereTheyBelong) {
  const int n = GetParam();
  stunt_test::StubbedContent content({"BikeMode"});
  aerotrack::GameHost host(stunt_test::options(4096, content.path()));
  testing_support::startALaterLaunch();
  game::RaceModeIGM::restartFirstTime = false;
  host.settings().setInt("CurrentLevel", n);
  std::string err;
  ASSERT_TRUE(host.bootInto("SecondMode", &err)) << err;
  host.frame();
  auto* m = host.world().findObjectOfType<game::RaceModeIGM>();
  ASSERT_NE(m, nullptr);

  // Only the level played is laid out; the others stay a few lines of description.
  for (int k = 1; k <= kLevels; ++k) {
    engine::GameObject& level = m->LevlesScript[static_cast<size_t>(k)]->gameObject();
    auto* circuit = level.getComponent<game::RaceCircuit>();
    ASSERT_NE(circuit, nullptr) << k;
    EXPECT_EQ(circuit->laidOut(), k == n) << k;
    EXPECT_EQ(level.children().empty(), k != n) << k;
  }
  game::LevelDataRaceModeScript& data = *m->level();
  engine::GameObject& level = data.gameObject();
  auto* track = level.getComponentInChildren<engine::TrackBuilder>();
  ASSERT_NE(track, nullptr);
  const CentreLine line(*track);
  const float halfWidth = track->width / 2.0f;
  EXPECT_GT(line.lap(), 1000.0f);

  // The finish line, the grid (the player and every opponent) and the player's path.
  auto* finish = level.getComponentInChildren<game::FinishLine>();
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->position, 0);
  ASSERT_EQ(data.spawnPoint.size(), static_cast<size_t>(data.totalAICars) + 1);
  const std::vector<float> path = testing_support::expectARacedLap(
      line, {track, &finish->gameObject(), data.spawnPoint, data.checkpoints.get(), 30.0f});
  ASSERT_GE(path.size(), 40u);

  // Each opponent's route: one lap along its lane, on the deck.
  ASSERT_EQ(data.waypoints.size(), static_cast<size_t>(data.totalAICars));
  for (auto& route : data.waypoints) {
    const float lane = route->children().front()->getComponent<engine::TrackAnchor>()->offset.x;
    const std::vector<float> at = lapOrder(line, *route, 50.0f, 0, lane);
    EXPECT_LT(std::abs(at.front()), 1.0f) << route->path();
    EXPECT_GT(at.back(), line.lap() - 50.0f) << route->path();
    for (auto& w : route->children()) {
      const glm::vec3 p = w->transform().position();
      const float across = line.place(p).second;
      EXPECT_NEAR(across, std::abs(lane), 0.5f) << w->path();
      EXPECT_LT(across, halfWidth - 2.0f) << w->path();
      EXPECT_NEAR(p.y - line.heightAt(p), 0.5f, 0.3f) << w->path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RaceLevels, ShippedCircuit, ::testing::Range(1, kLevels + 1));

namespace {

// A world of its own with one race level, as a scene file describes it.
class CircuitWorld : public ::testing::Test {
 protected:
  engine::World world{engine::WorldConfig{"", 5}};
  CircuitWorld() {
    engine::registerEngineTypes(world.registry());
    game::registerGameTypes(world.registry());
  }
  static nlohmann::json segment(const char* kind, nlohmann::json fields) {
    fields["kind"] = kind;
    return fields;
  }
  // A rectangle: the start straight, a free straight across, the far side, a free straight back.
  static nlohmann::json rectangle(nlohmann::json across = "free") {
    return nlohmann::json::array(
        {segment("straight", {{"length", 200}}), segment("curve", {{"angle", 90}, {"radius", 40}}),
         segment("straight", {{"length", across}}), segment("curve", {{"angle", 90}, {"radius", 40}}),
         segment("straight", {{"length", "free"}}), segment("curve", {{"angle", 90}, {"radius", 40}}),
         segment("straight", {{"length", 100}}), segment("curve", {{"angle", 90}, {"radius", 40}})});
  }
  std::unique_ptr<engine::Scene> load(nlohmann::json circuit, int opponents = 2) {
    const nlohmann::json doc = {
        {"scene", "Race"},
        {"objects",
         {{{"name", "Level1"},
           {"active", false},
           {"components",
            {{{"type", "LevelDataRaceModeScript"}, {"fields", {{"totalAICars", opponents}, {"LevelTimer", 60.0}}}},
             {{"type", "RaceCircuit"}, {"fields", circuit}}}}}}}};
    return world.loader().buildSceneFromJson(doc, "Race", "Race.json", -1);
  }
};

}  // namespace

TEST_F(CircuitWorld, ADescriptionThatMakesNoCircuitIsALoadErrorNamingTheField) {
  const nlohmann::json bad[] = {
      {{"segments", rectangle(50)}},                   // one free straight
      {{"segments", 5}},                               // not a list
      {{"segments", rectangle()}, {"lanes", {1, 6}}},  // a lane off the deck
      {{"segments", rectangle()}, {"windowAlong", 1.5}},
  };
  for (const auto& fields : bad) {
    try {
      load(fields);
      ADD_FAILURE() << "accepted " << fields.dump();
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("Level1"), std::string::npos) << e.what();
    }
  }
}

TEST_F(CircuitWorld, IsLaidOutOnceAndPointsTheLevelDataAtWhatItMade) {
  auto scene = load({{"segments", rectangle()}, {"lanes", {0, 0}}});
  engine::GameObject& level = *scene->roots().front();
  auto* circuit = level.getComponent<game::RaceCircuit>();
  auto* data = level.getComponent<game::LevelDataRaceModeScript>();
  EXPECT_TRUE(level.children().empty()) << "nothing is built before the level is played";
  ASSERT_TRUE(circuit->layOut());
  const size_t made = level.children().size();
  ASSERT_TRUE(circuit->layOut());
  EXPECT_EQ(level.children().size(), made) << "a second call builds nothing more";
  ASSERT_EQ(data->spawnPoint.size(), 3u);
  ASSERT_EQ(data->waypoints.size(), 2u);
  EXPECT_EQ(data->checkpoints.get(), level.findChild("BotPath"));
  EXPECT_EQ(data->CameraPosition.get(), level.findChild("CameraPosition"));
  EXPECT_EQ(data->finishCameraTargetPosition.get(), level.findChild("FinishCamera"));
  EXPECT_EQ(level.findChild("Window"), nullptr);
  // The two opponents share lane 0: the second starts a row behind the first.
  const auto* first = data->spawnPoint[1]->getComponent<engine::TrackAnchor>();
  const auto* second = data->spawnPoint[2]->getComponent<engine::TrackAnchor>();
  EXPECT_EQ(first->offset.x, second->offset.x);
  EXPECT_LT(second->along, first->along);
  // The free straights were closed: the straight across is the far side's 100 m.
  EXPECT_NEAR(level.findChild("Track")->getComponent<engine::TrackBuilder>()->segments[2].length, 100.0f, 0.001f);
}

TEST_F(CircuitWorld, ACircuitThatDoesNotCloseIsLoggedAndLeavesTheLevelEmpty) {
  // The free straights run side by side: nothing can close it.
  nlohmann::json parallel = rectangle();
  parallel[4]["length"] = 200;
  parallel[6]["length"] = "free";
  auto scene = load({{"segments", parallel}});
  engine::GameObject& level = *scene->roots().front();
  EXPECT_FALSE(level.getComponent<game::RaceCircuit>()->layOut());
  EXPECT_TRUE(level.children().empty());
  EXPECT_TRUE(level.getComponent<game::LevelDataRaceModeScript>()->spawnPoint.empty());
}
