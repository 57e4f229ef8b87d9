// The online race's track, laid out from its segments when its scene loads: a closed lap with
// the two players' spawn points, the cars' path with its gates in order, the finish, the respawn
// and camera volumes and the window where the race needs them; a description that makes no
// track is refused with a reason and builds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/aerotrack/GameHost.h"
#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/track/TrackBuilder.h"
#include "game/GameTypes.h"
#include "game/foundation/LevelDataScript.h"
#include "game/multiplayer/MultiplayerCircuit.h"
#include "game/multiplayer/MultiplayerManager.h"
#include "tests/support/CircuitLap.h"

namespace {

using engine::GameObject;
using testing_support::CentreLine;

bool isTrigger(const GameObject& o) {
  auto* c = o.getComponent<engine::BoxCollider>();
  return c && c->isTrigger;
}

}  // namespace

TEST(OnlineCircuit, IsAClosedLapWithBothSpawnsItsGatesInOrderAndTheVolumesTheRaceNeeds) {
  aerotrack::HostOptions options;
  options.contentDir = AEROTRACK_CONTENT_DIR;
  aerotrack::GameHost host(options);
  std::string err;
  ASSERT_TRUE(host.bootInto("MultiplayerScene", &err)) << err;
  engine::World& w = host.world();
  auto* circuit = w.findObjectOfType<game::MultiplayerCircuit>();
  auto* manager = w.findObjectOfType<game::MultiplayerManager>();
  ASSERT_NE(circuit, nullptr);
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(circuit->laidOut());
  GameObject& root = circuit->gameObject();
  auto* data = root.getComponent<game::LevelDataScript>();
  auto* track = root.getComponentInChildren<engine::TrackBuilder>();
  GameObject* finish = w.findWithTag("finish");
  ASSERT_NE(data, nullptr);
  ASSERT_NE(track, nullptr);
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(data->checkpoints.get(), nullptr);

  // Spawn 0 (the room's master) on the left of the grid, 1 on the right; the track data starts at 0.
  ASSERT_EQ(manager->SpawnPoints.size(), 2u);
  EXPECT_EQ(data->spawnPoint.get(), manager->SpawnPoints[0].get());
  EXPECT_LT(manager->SpawnPoints[0]->transform().position().x, manager->SpawnPoints[1]->transform().position().x);
  EXPECT_EQ(data->finishCameraTargetPosition.get(), finish);

  const CentreLine line(*track);
  EXPECT_GT(line.lap(), 500.0f);
  const std::vector<float> path =
      testing_support::expectARacedLap(line, {track, finish, manager->SpawnPoints, data->checkpoints.get(), 40.0f});
  const auto& points = data->checkpoints->children();
  ASSERT_EQ(path.size(), points.size());

  // Marker k is the gate over path point k + 1 (which hides it): the gates come in the path's order.
  ASSERT_EQ(data->CheckPointsArea.size() + 1, points.size());
  int gates = 0;
  for (size_t k = 0; k < data->CheckPointsArea.size(); ++k) {
    GameObject* gate = data->CheckPointsArea[k].get();
    if (!gate) continue;
    ++gates;
    const glm::vec3 g = gate->transform().position(), p = points[k + 1]->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(g.x, g.z), glm::vec2(p.x, p.z)), 0.01f) << gate->path();
    EXPECT_GT(g.y - p.y, 4.0f) << gate->path();
  }
  EXPECT_GE(gates, 10);

  // A fall from anywhere on the lap ends in the respawn volume far below.
  GameObject* zone = w.findWithTag("collider");
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(isTrigger(*zone));
  const glm::vec3 z = zone->transform().position(), size = zone->getComponent<engine::BoxCollider>()->size;
  EXPECT_LT(z.y, game::CircuitPlacer::kHeight - 20.0f);
  for (auto& p : points) {
    const glm::vec3 at = p->transform().position();
    EXPECT_LT(std::abs(at.x - z.x), size.x / 2.0f) << p->path();
    EXPECT_LT(std::abs(at.z - z.z), size.z / 2.0f) << p->path();
  }

  // The camera corner: in through "CameraController", out through "CameraController2" further on,
  // its camera waiting hidden; the window across the deck.
  GameObject* in = root.findChild("CameraController");
  GameObject* out = root.findChild("CameraController2");
  GameObject* cam = root.findChild("SecondCam");
  GameObject* window = root.findChild("Window");
  ASSERT_TRUE(in && out && cam && window);
  EXPECT_TRUE(isTrigger(*in) && isTrigger(*out) && isTrigger(*window));
  const auto [inAt, inAcross] = line.place(in->transform().position());
  const auto [outAt, outAcross] = line.place(out->transform().position());
  EXPECT_LT(inAt, outAt);
  EXPECT_GT(inAt, 60.0f);
  EXPECT_LT(inAcross, 0.5f);
  EXPECT_LT(outAcross, 0.5f);
  EXPECT_FALSE(cam->activeSelf());
  EXPECT_NE(cam->getComponent<engine::Camera>(), nullptr);
  EXPECT_NE(window->getComponent<engine::BreakableWindow>(), nullptr);
  EXPECT_LT(line.place(window->transform().position()).second, 0.5f);
}

TEST(OnlineCircuit, ATrackThatCannotBeLaidOutIsLoggedAndBuildsNothing) {
  engine::World world{engine::WorldConfig{"", 5}};
  engine::registerEngineTypes(world.registry());
  game::registerGameTypes(world.registry());
  const auto curve = [](int angle) { return nlohmann::json{{"kind", "curve"}, {"angle", angle}, {"radius", 40}}; };
  const auto straight = [](nlohmann::json length) { return nlohmann::json{{"kind", "straight"}, {"length", length}}; };
  const nlohmann::json square = {straight(200),    curve(90), straight("free"), curve(90),
                                 straight("free"), curve(90), straight(100),    curve(90)};
  nlohmann::json parallel = square;  // the free straights side by side: nothing closes it
  parallel[4]["length"] = 200;
  parallel[6]["length"] = "free";
  const nlohmann::json bad[] = {
      {{"segments", parallel}},
      {{"segments", square}, {"cameraCorner", 7}},  // no segment after the corner for the way out
      {{"segments", square}, {"windowSegment", 8}},
  };
  for (const auto& fields : bad) {
    const nlohmann::json doc = {
        {"scene", "Online"},
        {"objects",
         {{{"name", "Track"},
           {"active", false},
           {"components", {{{"type", "LevelDataScript"}}, {{"type", "MultiplayerCircuit"}, {"fields", fields}}}}}}}};
    auto scene = world.loader().buildSceneFromJson(doc, "Online", "Online.json", -1);
    GameObject& root = *scene->roots().front();
    EXPECT_FALSE(root.getComponent<game::MultiplayerCircuit>()->layOut()) << fields.dump();
    EXPECT_TRUE(root.children().empty()) << fields.dump();
    EXPECT_EQ(root.getComponent<game::LevelDataScript>()->checkpoints.get(), nullptr);
  }
}
