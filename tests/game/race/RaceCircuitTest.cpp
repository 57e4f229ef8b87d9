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

namespace {

constexpr int kLevels = 8;

// The deck's centre line every metre or so, with the distance along it: where on the lap a
// point lies and how far it is from the middle of the deck.
class CentreLine {
 public:
  explicit CentreLine(engine::TrackBuilder& track) {
    const auto& segments = track.segments;
    for (size_t s = 0; s < segments.size(); ++s) {
      const int steps = 400;
      for (int k = 0; k < steps; ++k) {
        const glm::vec3 p = track.worldPosition(static_cast<int>(s), static_cast<float>(k) / steps);
        if (!points_.empty()) length_ += glm::distance(points_.back(), p);
        points_.push_back(p);
        along_.push_back(length_);
      }
    }
    end_ = track.worldPosition(static_cast<int>(segments.size()) - 1, 1.0f);
    length_ += glm::distance(points_.back(), end_);
    points_.push_back(end_);
    along_.push_back(length_);
  }
  float lap() const { return length_; }
  glm::vec3 start() const { return points_.front(); }
  glm::vec3 end() const { return end_; }
  // Metres along the lap of the centre-line point nearest p (seen from above), and p's distance
  // across from it; a point at the very start may read as the end of the lap.
  std::pair<float, float> place(const glm::vec3& p) const { return nearest(p).first; }
  float heightAt(const glm::vec3& p) const { return nearest(p).second; }

 private:
  std::pair<std::pair<float, float>, float> nearest(const glm::vec3& p) const {
    std::pair<std::pair<float, float>, float> best{{0.0f, 1e9f}, 0.0f};
    const glm::vec2 q(p.x, p.z);
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
      const glm::vec2 a(points_[i].x, points_[i].z), b(points_[i + 1].x, points_[i + 1].z);
      const glm::vec2 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const float across = glm::distance(q, a + ab * t);
      if (across < best.first.second)
        best = {{along_[i] + t * (along_[i + 1] - along_[i]), across}, glm::mix(points_[i].y, points_[i + 1].y, t)};
    }
    return best;
  }

  std::vector<glm::vec3> points_;
  std::vector<float> along_;
  glm::vec3 end_{0.0f};
  float length_ = 0.0f;
};

// Metres along the lap of each object, which must run round in order with steps of at most
// `step` (a little more for the arc of a lane on the outside of a bend), wrapping `wraps` times.
std::vector<float> lapOrder(const CentreLine& line, const engine::GameObject& group, float step, int wraps,
                            float lane = 0.0f) {
  std::vector<float> at;
  int wrapped = 0;
  for (auto& p : group.children()) {
    at.push_back(line.place(p->transform().position()).first);
    if (at.size() == 1 && at.front() > line.lap() - 1.0f) at.front() -= line.lap();  // the start, as the lap's end
    if (at.size() < 2) continue;
    const auto& from = group.children()[at.size() - 2]->transform().position();
    EXPECT_LE(glm::distance(from, p->transform().position()), step * (1.0f + std::abs(lane) / 50.0f) + 0.5f)
        << p->path();
    if (at.back() < at[at.size() - 2]) ++wrapped;
  }
  EXPECT_EQ(wrapped, wraps) << group.path();
  return at;
}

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

  // A closed loop high above the ground, its start straight along +Z.
  EXPECT_LT(glm::distance(line.start(), line.end()), 0.01f);
  EXPECT_NEAR(std::fmod(track->layout().end().yaw + 3600.0f, 360.0f), 0.0f, 1e-3f);
  EXPECT_GT(line.lap(), 1000.0f);
  EXPECT_NEAR(line.start().y, game::RaceCircuit::kHeight, 1e-3f);

  // The finish line across the start straight, the grid side by side beyond it in lanes of its own.
  auto* finish = level.getComponentInChildren<game::FinishLine>();
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->position, 0);
  const auto [lineAt, lineAcross] = line.place(finish->transform().position());
  EXPECT_NEAR(lineAt, 30.0f, 0.5f);
  EXPECT_LT(lineAcross, 0.01f);
  EXPECT_GT(finish->gameObject().getComponent<engine::BoxCollider>()->size.x, track->width);
  ASSERT_EQ(data.spawnPoint.size(), static_cast<size_t>(data.totalAICars) + 1);
  std::vector<float> lanesTaken;
  for (auto& slot : data.spawnPoint) {
    const auto [at, across] = line.place(slot->transform().position());
    EXPECT_NEAR(at, 60.0f, 0.5f) << slot->name();
    EXPECT_LT(across, halfWidth - 2.0f) << slot->name();
    for (float other : lanesTaken) EXPECT_GT(std::abs(slot->transform().position().x - other), 2.9f) << slot->name();
    lanesTaken.push_back(slot->transform().position().x);
  }

  // The player's path: from just ahead of the grid once round, over the line and on a bit.
  const std::vector<float> path = lapOrder(line, *data.checkpoints, 30.0f, 1);
  ASSERT_GE(path.size(), 40u);
  EXPECT_GT(path.front(), 60.0f);
  EXPECT_GT(path.back(), lineAt + 5.0f);
  EXPECT_LT(path.back(), 60.0f);
  for (auto& p : data.checkpoints->children())
    EXPECT_LT(line.place(p->transform().position()).second, 0.5f) << "the path follows the centre line: " << p->path();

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
