// Laying out a race circuit: its track, grid, paths, lanes, line, boosters and cameras.
#include "game/modes/race/RaceCircuit.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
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

constexpr double kLineAt = 30.0;    // metres into the start straight: the finish line
constexpr double kGridAt = 60.0;    // metres into the start straight: the grid (the cars' middles)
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
// Fractions along a segment are kept to 1e-4 and offsets to the millimetre, so that a placing
// does not hang on the last bits of the walk.
float fraction(double f) { return static_cast<float>(rounded(f, 4)); }
float millimetres(double v) { return static_cast<float>(rounded(v, 3)); }

// The objects of one circuit as they are made, before they join the level.
struct Maker {
  engine::World& world;
  const engine::CircuitLayout& circuit;
  engine::TrackBuilder* track = nullptr;
  double startStraight = 0.0;

  std::unique_ptr<GameObject> object(const std::string& name) const {
    return std::make_unique<GameObject>(world, name);
  }
  GameObject& add(GameObject& parent, std::unique_ptr<GameObject> child) const {
    return world.adopt(std::move(child), &parent);
  }
  // An object on the track: a fraction of a segment, shifted right, up and forward.
  std::unique_ptr<GameObject> anchored(const std::string& name, Spot at, glm::dvec3 offset, bool follow = true,
                                       glm::vec3 rotation = glm::vec3(0.0f)) const {
    auto o = object(name);
    auto& a = o->addComponent<engine::TrackAnchor>();
    a.track = engine::refTo(track);
    a.segment = at.segment;
    a.along = fraction(at.along);
    a.offset = {millimetres(offset.x), millimetres(offset.y), millimetres(offset.z)};
    a.rotation = rotation;
    a.followSlope = follow;
    return o;
  }
  // A spot on the start straight, metres into it.
  Spot onStart(double metres) const { return {0, metres / startStraight}; }
};

std::unique_ptr<GameObject> box(const Maker& m, const std::string& name, glm::vec3 position, glm::vec3 scale,
                                const std::string& material, bool shadows = true) {
  auto o = m.object(name);
  o->transform().setLocalPosition(position);
  o->transform().setLocalScale(scale);
  auto& r = o->addComponent<engine::MeshRenderer>();
  r.shape = engine::MeshShape::Box;
  r.material = material;
  r.castShadows = shadows;
  return o;
}

engine::BoxCollider& trigger(GameObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
  auto& c = o.addComponent<engine::BoxCollider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

engine::TrackBuilder& addTrack(const Maker& m, GameObject& level) {
  auto o = m.object("Track");
  o->transform().setLocalPosition({0.0f, RaceCircuit::kHeight, 0.0f});
  auto& t = o->addComponent<engine::TrackBuilder>();
  t.segments = m.circuit.segments();
  t.width = RaceCircuit::kWidth;
  t.material = "RaceDeck";
  t.railMaterial = "RaceRail";
  m.add(level, std::move(o));
  return t;
}

// The player's path: from just ahead of the grid, round the lap, over the line and on a bit.
GameObject& addPlayerPath(const Maker& m, GameObject& level) {
  GameObject& path = m.add(level, m.object("BotPath"));
  const auto spots = m.circuit.samples(m.onStart(kGridAt + 5.0), m.onStart(kLineAt + 10.0), 30.0, 12.0, 10.0);
  for (size_t k = 0; k < spots.size(); ++k) m.add(path, m.anchored("P" + std::to_string(k), spots[k], {0.0, 0.6, 0.0}));
  return path;
}

// An opponent's route: a lap along its lane, ending where the next lap starts.
std::unique_ptr<GameObject> route(const Maker& m, const std::string& name, double lateral) {
  auto r = m.object(name);
  const int last = static_cast<int>(m.circuit.segments().size()) - 1;
  auto spots = m.circuit.samples({0, 0.0}, {last, 1.0}, 50.0, 20.0, 15.0, lateral);
  if (spots.size() > 1 && spots.back().along == 1.0) spots.pop_back();
  for (size_t k = 0; k < spots.size(); ++k)
    m.add(*r, m.anchored("W" + std::to_string(k), spots[k], {lateral, 0.5, 0.0}));
  return r;
}

void addFinishLine(const Maker& m, GameObject& level) {
  const float w = RaceCircuit::kWidth;
  auto line = m.anchored("FinishLine", m.onStart(kLineAt), {0.0, 0.0, 0.0});
  trigger(*line, {w + 1.0f, 5.0f, 2.0f}, {0.0f, 2.5f, 0.0f});
  line->addComponent<FinishLine>().position = 0;
  GameObject& l = m.add(level, std::move(line));
  m.add(l, box(m, "Stripe", {0.0f, 0.03f, 0.0f}, {w, 0.06f, 1.6f}, "FinishChecker", false));
  m.add(l, box(m, "PostL", {-(w / 2.0f + 1.0f), 4.0f, 0.0f}, {0.6f, 8.0f, 0.6f}, "Gantry"));
  m.add(l, box(m, "PostR", {w / 2.0f + 1.0f, 4.0f, 0.0f}, {0.6f, 8.0f, 0.6f}, "Gantry"));
  m.add(l, box(m, "Banner", {0.0f, 7.6f, 0.0f}, {w + 2.6f, 1.6f, 0.4f}, "FinishChecker"));
}

// A booster pad early on every long straight but the start straight, each 6 m wide and in turn
// on the centre line, right and left of it: the player's line crosses them all, each
// opponent's lane only some.
void addBoosters(const Maker& m, GameObject& level) {
  GameObject& boosters = m.add(level, m.object("Boosters"));
  const auto& segments = m.circuit.segments();
  constexpr double kCentres[] = {0.0, 3.0, -3.0};
  constexpr float kPad = 6.0f;
  int made = 0;
  for (size_t i = 1; i < segments.size(); ++i) {
    const double run = m.circuit.runOf(i);
    if (segments[i].kind != engine::TrackSegment::Kind::Straight || run < kBoosterStraight) continue;
    auto b = m.anchored("Booster", {static_cast<int>(i), std::min(60.0, 0.25 * run) / run},
                        {kCentres[made++ % 3], 0.0, 0.0});
    trigger(*b, {kPad, 3.0f, 4.0f}, {0.0f, 1.5f, 0.0f});
    GameObject& pad = m.add(boosters, std::move(b));
    m.add(pad, box(m, "Pad", {0.0f, 0.03f, 0.0f}, {kPad, 0.06f, 4.0f}, "BoosterPad", false));
  }
}

// Below the lowest deck: a fall from anywhere ends in a respawn volume.
void addRespawnZone(const Maker& m, GameObject& level) {
  double x0 = 1e300, x1 = -1e300, z0 = 1e300, z1 = -1e300, low = 1e300;
  for (const auto& f : m.circuit.frames()) {
    x0 = std::min(x0, f.x), x1 = std::max(x1, f.x), z0 = std::min(z0, f.z), z1 = std::max(z1, f.z);
    low = std::min(low, f.y);
  }
  low += RaceCircuit::kHeight;
  auto zone = m.object("RespawnZone");
  zone->setTag("collider");
  zone->transform().setLocalPosition({static_cast<float>(rounded((x0 + x1) / 2.0, 1)),
                                      static_cast<float>(rounded(low - 35.0, 1)),
                                      static_cast<float>(rounded((z0 + z1) / 2.0, 1))});
  trigger(*zone, {static_cast<float>(std::nearbyint(x1 - x0 + 600.0)), 10.0f,
                  static_cast<float>(std::nearbyint(z1 - z0 + 600.0))});
  m.add(level, std::move(zone));
}

// The chase camera's mount in the intro (it flies in behind the grid), and the route it flies.
GameObject& addIntroMount(const Maker& m, GameObject& level) {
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

// Supports under the straights and ramps, for the look of a circuit high above the fields.
void addSupports(const Maker& m, GameObject& level) {
  GameObject& supports = m.add(level, m.object("Supports"));
  const auto& segments = m.circuit.segments();
  int made = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const double run = m.circuit.runOf(i);
    if (segments[i].kind == engine::TrackSegment::Kind::Curve || run < 50.0) continue;
    const double height = RaceCircuit::kHeight + m.circuit.frames()[i].y;
    for (double a : run < 150.0 ? std::vector<double>{0.5} : std::vector<double>{0.25, 0.75}) {
      auto p = m.anchored("Pillar" + std::to_string(made++), {static_cast<int>(i), a}, {0.0, -height / 2.0 - 0.75, 0.0},
                          false);
      p->transform().setLocalScale({3.0f, static_cast<float>(height - 1.5), 3.0f});
      auto& r = p->addComponent<engine::MeshRenderer>();
      r.shape = engine::MeshShape::Cylinder;
      r.material = "Pillar";
      m.add(supports, std::move(p));
    }
  }
}

void addWindow(const Maker& m, GameObject& level, int segment, float along) {
  auto w = m.anchored("Window", {segment, along}, {0.0, 3.0, 0.0});
  w->transform().setLocalScale({RaceCircuit::kWidth, 6.0f, 0.3f});
  auto& r = w->addComponent<engine::MeshRenderer>();
  r.shape = engine::MeshShape::Box;
  r.material = "Glass";
  trigger(*w, glm::vec3(1.0f));
  auto& pane = w->addComponent<engine::BreakableWindow>();
  pane.rows = 2;
  pane.columns = 5;
  pane.pieceMass = 4.0f;
  pane.burstSpeed = 6.0f;
  pane.pieceLifetime = 3.0f;
  m.add(level, std::move(w));
}

}  // namespace

int RaceCircuit::laneOf(int opponent, int opponents) const {
  if (opponent < static_cast<int>(lanes.size())) return lanes[static_cast<size_t>(opponent)];
  const int usual = std::min(opponents, kUsualOpponents);
  return opponent < usual ? kOpponentLanes[usual - 1 - opponent] : kOpponentLanes[opponent % kUsualOpponents];
}

bool RaceCircuit::layOut() {
  if (laidOut_) return true;
  laidOut_ = true;
  auto* data = gameObject().getComponent<LevelDataRaceModeScript>();
  if (!data) {
    spdlog::error("RaceCircuit on {}: no LevelDataRaceModeScript beside it", gameObject().path());
    return false;
  }
  std::vector<engine::TrackSegment> withRails = segments;
  for (auto& s : withRails) s.rails = true;
  std::unique_ptr<engine::CircuitLayout> circuit;
  try {
    circuit = std::make_unique<engine::CircuitLayout>(std::move(withRails), freeStraights);
    if (circuit->segments().front().kind != engine::TrackSegment::Kind::Straight)
      throw engine::CircuitLayout::Invalid("a circuit starts with its start-and-finish straight");
    if (windowSegment >= static_cast<int>(circuit->segments().size()))
      throw engine::CircuitLayout::Invalid("the window's segment " + std::to_string(windowSegment) +
                                           " is beyond the end");
  } catch (const engine::CircuitLayout::Invalid& e) {
    spdlog::error("RaceCircuit on {}: {}", gameObject().path(), e.what());
    return false;
  }
  GameObject& level = gameObject();
  Maker m{world(), *circuit, nullptr, circuit->runOf(0)};
  m.track = &addTrack(m, level);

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
  addRespawnZone(m, level);
  data->CameraPosition = addIntroMount(m, level).ref();
  data->finishCameraTargetPosition = m.add(level, m.anchored("FinishCamera", m.onStart(kLineAt + 20.0),
                                                             {14.0, 6.0, 0.0}, false, {14.0f, -145.0f, 0.0f}))
                                         .ref();
  addSupports(m, level);
  if (windowSegment >= 0) addWindow(m, level, windowSegment, windowAlong);
  return true;
}

}  // namespace game
