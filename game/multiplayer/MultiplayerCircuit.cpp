// Laying out the online race's track: its deck, spawn points, path, gates, line and camera volumes.
#include "game/multiplayer/MultiplayerCircuit.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/CircuitLayout.h"
#include "game/foundation/CircuitPlacer.h"
#include "game/foundation/LevelDataScript.h"
#include "game/multiplayer/MultiplayerManager.h"

namespace game {

namespace {

using engine::GameObject;
using Spot = engine::CircuitLayout::Spot;

// The master's car on the left of the grid, the other's on the right.
constexpr double kSpawnLanes[] = {-3.5, 3.5};

// The spawn points, side by side on the grid.
std::vector<engine::Ref<GameObject>> addSpawns(const CircuitPlacer& m, GameObject& track) {
  GameObject& spawns = m.add(track, m.object("Spawns"));
  std::vector<engine::Ref<GameObject>> points;
  for (double lane : kSpawnLanes)
    points.push_back(m.add(spawns, m.anchored("Spawn" + std::to_string(points.size()),
                                              m.onStart(CircuitPlacer::kGridAt), {lane, 0.3, 0.0}))
                         .ref());
  return points;
}

// A glowing gate over every `every`th point of the path; marker k belongs to path point k + 1
// and goes when a car gets there, so the points without a gate have none.
std::vector<engine::Ref<GameObject>> addGates(const CircuitPlacer& m, GameObject& track, const std::vector<Spot>& path,
                                              int every) {
  GameObject& gates = m.add(track, m.object("Gates"));
  std::vector<engine::Ref<GameObject>> markers;
  for (size_t k = 1; k < path.size(); ++k) {
    if (k % static_cast<size_t>(every) != 0) {
      markers.emplace_back();
      continue;
    }
    auto gate = m.anchored("Gate" + std::to_string(k - 1), path[k], {0.0, 6.2, 0.0});
    gate->transform().setLocalScale({static_cast<float>(CircuitPlacer::kWidth * 0.55), 0.8f, 0.3f});
    auto& r = gate->addComponent<engine::MeshRenderer>();
    r.shape = engine::MeshShape::Box;
    r.material = "GateGlow";
    markers.push_back(m.add(gates, std::move(gate)).ref());
  }
  return markers;
}

// The camera corner: entering it the view cuts to a camera outside the bend, leaving it cuts back.
void addCameraCorner(const CircuitPlacer& m, GameObject& track, int corner) {
  const glm::vec3 volume{CircuitPlacer::kWidth + 2.0f, 8.0f, 4.0f};
  auto in = m.anchored("CameraController", {corner, 0.05}, {0.0, 0.0, 0.0});
  CircuitPlacer::trigger(*in, volume, {0.0f, 4.0f, 0.0f});
  m.add(track, std::move(in));
  auto out = m.anchored("CameraController2", {corner + 1, 0.6}, {0.0, 0.0, 0.0});
  CircuitPlacer::trigger(*out, volume, {0.0f, 4.0f, 0.0f});
  m.add(track, std::move(out));
  auto cam = m.anchored("SecondCam", {corner, 0.5}, {-60.0, 14.0, 0.0}, false, {12.0f, 90.0f, 0.0f});
  cam->setActive(false);
  auto& c = cam->addComponent<engine::Camera>();
  c.fieldOfView = 55.0f;
  c.nearClip = 0.3f;
  c.farClip = 600.0f;
  c.depth = 1.0f;
  m.add(track, std::move(cam));
}

}  // namespace

bool MultiplayerCircuit::build(const engine::CircuitLayout& circuit) {
  auto* data = gameObject().getComponent<LevelDataScript>();
  if (!data) {
    spdlog::error("MultiplayerCircuit on {}: no LevelDataScript beside it", gameObject().path());
    return false;
  }
  if (cameraCorner + 1 >= static_cast<int>(circuit.segments().size())) {
    spdlog::error("MultiplayerCircuit on {}: the camera corner {} has no segment after it", gameObject().path(),
                  cameraCorner);
    return false;
  }
  GameObject& track = gameObject();
  CircuitPlacer m(world(), circuit);
  m.addTrack(track, "Deck");
  const std::vector<engine::Ref<GameObject>> spawns = addSpawns(m, track);
  data->spawnPoint = spawns.front();
  if (MultiplayerManager* g = manager.get()) g->SpawnPoints = spawns;

  const std::vector<Spot> path = circuit.samples(m.onStart(CircuitPlacer::kGridAt + 5.0),
                                                 m.onStart(CircuitPlacer::kLineAt + 10.0), 40.0, 15.0, 20.0);
  data->checkpoints = m.addPath(track, path).ref();
  data->CheckPointsArea = addGates(m, track, path, gateEvery);
  auto line = m.finishLine();
  line->setTag("finish");
  data->finishCameraTargetPosition = m.add(track, std::move(line)).ref();
  m.addRespawnZone(track);
  if (cameraCorner >= 0) addCameraCorner(m, track, cameraCorner);
  if (windowSegment >= 0) m.addWindow(track, windowSegment, windowAlong);
  m.addSupports(track);
  return true;
}

}  // namespace game
