// Laying out a race circuit: its track, grid, paths, lanes, line, boosters and cameras.
#include "game/modes/race/RaceCircuit.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/track/CircuitLayout.h"
#include "engine/track/TrackAnchor.h"
#include "engine/track/TrackBuilder.h"
#include "game/modes/race/FinishLine.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/presentation/pathFollow.h"

namespace game {

namespace {

using engine::GameObject;
using Spot = engine::CircuitLayout::Spot;

constexpr double kLineAt = CircuitPlacer::kLineAt;
constexpr double kGridAt = CircuitPlacer::kGridAt;
constexpr double kRowBehind = 8.4;  // a row of the grid behind the one before: two car lengths
// The lanes across the deck, right of the centre line positive.
constexpr double kLane[RaceCircuit::kLanes] = {-7.5, -4.5, -1.5, 1.5, 4.5, 7.5};
constexpr int kPlayerLane = 2;
constexpr int kOpponentLanes[] = {0, 1, 3, 4, 5};
constexpr int kUsualOpponents = 5;
constexpr double kBoosterStraight = 120.0;  // straights at least this long get a booster
// The intro mount flies from high behind the grid (height, metres into the start straight) down
// behind the player's car, getting there as the lights turn green; both ends look down on the
// grid at about the mount's 35 degrees.
constexpr double kIntroFrom[] = {30.0, kGridAt - 45.0};
constexpr double kIntroTo[] = {7.0, kGridAt - 10.0};
constexpr double kIntroSeconds = 10.3;

double rounded(double v, int decimals) { return engine::CircuitLayout::rounded(v, decimals); }

// The player's path: from just ahead of the grid, round the lap, over the line and on a bit.
GameObject& addPlayerPath(const CircuitPlacer& m, GameObject& level) {
  return m.addPath(level, m.circuit().samples(m.onStart(kGridAt + 5.0), m.onStart(kLineAt + 10.0), 30.0, 12.0, 10.0));
}

// An opponent's route: a lap along its lane, ending where the next lap starts.
std::unique_ptr<GameObject> route(const CircuitPlacer& m, const std::string& name, double lateral) {
  auto r = m.object(name);
  const int last = static_cast<int>(m.circuit().segments().size()) - 1;
  auto spots = m.circuit().samples({0, 0.0}, {last, 1.0}, 50.0, 20.0, 15.0, lateral);
  if (spots.size() > 1 && spots.back().along == 1.0) spots.pop_back();
  for (size_t k = 0; k < spots.size(); ++k)
    m.add(*r, m.anchored("W" + std::to_string(k), spots[k], {lateral, 0.5, 0.0}));
  return r;
}

void addFinishLine(const CircuitPlacer& m, GameObject& level) {
  auto line = m.finishLine();
  line->addComponent<FinishLine>().position = 0;
  m.add(level, std::move(line));
}

// A booster pad early on every long straight but the start straight, each 6 m wide and in turn
// on the centre line, right and left of it: the player's line crosses them all, each
// opponent's lane only some.
void addBoosters(const CircuitPlacer& m, GameObject& level) {
  GameObject& boosters = m.add(level, m.object("Boosters"));
  const auto& segments = m.circuit().segments();
  constexpr double kCentres[] = {0.0, 3.0, -3.0};
  constexpr float kPad = 6.0f;
  int made = 0;
  for (size_t i = 1; i < segments.size(); ++i) {
    const double run = m.circuit().runOf(i);
    if (segments[i].kind != engine::TrackSegment::Kind::Straight || run < kBoosterStraight) continue;
    auto b = m.anchored("Booster", {static_cast<int>(i), std::min(60.0, 0.25 * run) / run},
                        {kCentres[made++ % 3], 0.0, 0.0});
    CircuitPlacer::trigger(*b, {kPad, 3.0f, 4.0f}, {0.0f, 1.5f, 0.0f});
    GameObject& pad = m.add(boosters, std::move(b));
    m.add(pad, m.box("Pad", {0.0f, 0.03f, 0.0f}, {kPad, 0.06f, 4.0f}, "BoosterPad", false));
  }
}

// The chase camera's mount in the intro (it flies in behind the grid), and the route it flies.
GameObject& addIntroMount(const CircuitPlacer& m, GameObject& level) {
  const double lane = kLane[kPlayerLane];
  auto introRoute = m.object("IntroRoute");
  auto mount = m.anchored("CameraPosition", m.onStart(kIntroFrom[1]), {lane, kIntroFrom[0], 0.0}, false);
  auto& fly = mount->addComponent<pathFollow>();
  fly.PathGroup = introRoute->ref();
  fly.RestartingPoint = 1;
  const double flight = std::hypot(kIntroFrom[0] - kIntroTo[0], kIntroFrom[1] - kIntroTo[1]);
  fly.movingSpeed = static_cast<float>(rounded(flight / kIntroSeconds, 2));
  fly.damping = 2.0f;
  fly.DistanceFrompoint = 1.0f;
  GameObject& placed = m.add(level, std::move(mount));
  m.add(*introRoute, m.anchored("R0", m.onStart(kIntroFrom[1]), {lane, kIntroFrom[0], 0.0}, false));
  m.add(*introRoute, m.anchored("R1", m.onStart(kIntroTo[1]), {lane, kIntroTo[0], 0.0}, false));
  m.add(level, std::move(introRoute));
  return placed;
}

}  // namespace

int RaceCircuit::laneOf(int opponent, int opponents) const {
  if (opponent < static_cast<int>(lanes.size())) return lanes[static_cast<size_t>(opponent)];
  const int usual = std::min(opponents, kUsualOpponents);
  return opponent < usual ? kOpponentLanes[usual - 1 - opponent] : kOpponentLanes[opponent % kUsualOpponents];
}

bool RaceCircuit::build(const engine::CircuitLayout& circuit) {
  auto* data = gameObject().getComponent<LevelDataRaceModeScript>();
  if (!data) {
    spdlog::error("RaceCircuit on {}: no LevelDataRaceModeScript beside it", gameObject().path());
    return false;
  }
  GameObject& level = gameObject();
  CircuitPlacer m(world(), circuit);
  m.addTrack(level, "Track");

  // The grid: every car side by side in its own lane, just beyond the line.
  GameObject& grid = m.add(level, m.object("Grid"));
  const int opponents = std::max(0, data->totalAICars);
  int taken[kLanes] = {};
  data->spawnPoint.clear();
  for (int k = 0; k <= opponents; ++k) {
    const int lane = std::clamp(k == 0 ? kPlayerLane : laneOf(k - 1, opponents), 0, kLanes - 1);
    const double metres = kGridAt - kRowBehind * taken[lane]++;
    data->spawnPoint.push_back(
        m.add(grid, m.anchored("Slot" + std::to_string(k), m.onStart(metres), {kLane[lane], 0.3, 0.0})).ref());
  }
  data->checkpoints = addPlayerPath(m, level).ref();

  GameObject& routes = m.add(level, m.object("Routes"));
  data->waypoints.clear();
  for (int i = 0; i < opponents; ++i) {
    const int lane = std::clamp(laneOf(i, opponents), 0, kLanes - 1);
    data->waypoints.push_back(m.add(routes, route(m, "Route" + std::to_string(i), kLane[lane])).ref());
  }
  addFinishLine(m, level);
  addBoosters(m, level);
  m.addRespawnZone(level);
  data->CameraPosition = addIntroMount(m, level).ref();
  data->finishCameraTargetPosition = m.add(level, m.anchored("FinishCamera", m.onStart(kLineAt + 20.0),
                                                             {14.0, 6.0, 0.0}, false, {14.0f, -145.0f, 0.0f}))
                                         .ref();
  m.addSupports(level);
  if (windowSegment >= 0) m.addWindow(level, windowSegment, windowAlong);
  return true;
}

}  // namespace game
