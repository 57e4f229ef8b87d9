// Placing a circuit's objects: the deck, the path, the line, the respawn volume, supports and window.
#include "game/foundation/CircuitPlacer.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/TrackAnchor.h"
#include "engine/track/TrackBuilder.h"
#include "engine/track/TrackTypes.h"

namespace game {

namespace {

using engine::GameObject;

// Turns a list of segments into a closed circuit and builds the objects that stand on it. The
// order matters: readSegments notes the two free straights, close makes the layout from them, and
// a placer built on that layout must run addTrack before anything anchored, because anchored
// points at the track kept there. Objects are built detached, filled in, and then handed to the
// world through add. Fractions are rounded to four decimals and offsets to three on their way into
// an anchor.
double rounded(double v, int decimals) { return engine::CircuitLayout::rounded(v, decimals); }
float fraction(double f) { return static_cast<float>(rounded(f, 4)); }
float millimetres(double v) { return static_cast<float>(rounded(v, 3)); }

}  // namespace

// Both output lists are emptied first, so a second read replaces the earlier circuit instead of
// extending it.
void CircuitPlacer::readSegments(std::vector<engine::TrackSegment>& segments, std::vector<size_t>& freeStraights,
                                 const nlohmann::json& j, engine::LoadContext& ctx) {
  if (!j.is_array()) ctx.fail("expected a list of segments");
  segments.clear();
  freeStraights.clear();
  for (const auto& entry : j) {
    engine::TrackSegment s;
    if (entry.is_object() && entry.contains("length") && entry["length"] == "free") {
      // A free length is a word and not a number, so it is erased from a copy and the remaining
      // fields are read as for other segments.
      nlohmann::json given = entry;
      given.erase("length");
      engine::readField(given, s, ctx);
      if (s.kind != engine::TrackSegment::Kind::Straight) ctx.fail("only a straight can be \"free\"");
      // Recorded before the push, so the size is this segment's own index: a free third entry
      // stores 2.
      freeStraights.push_back(segments.size());
    } else {
      engine::readField(entry, s, ctx);
    }
    segments.push_back(s);
  }
  if (freeStraights.size() != 2) ctx.fail("a circuit needs exactly two straights of \"length\": \"free\"");
}

// Works on a copy, so the caller's segments keep their own rails setting. Refusals by the layout
// and by the checks here throw the same type, so they end in one log line and a null result, which
// the caller must test.
std::unique_ptr<engine::CircuitLayout> CircuitPlacer::close(const std::vector<engine::TrackSegment>& segments,
                                                            const std::vector<size_t>& freeStraights, int windowSegment,
                                                            const engine::Component& owner) {
  std::vector<engine::TrackSegment> withRails = segments;
  for (auto& s : withRails) s.rails = true;
  try {
    auto circuit = std::make_unique<engine::CircuitLayout>(std::move(withRails), freeStraights);
    if (circuit->segments().front().kind != engine::TrackSegment::Kind::Straight)
      throw engine::CircuitLayout::Invalid("a circuit starts with its start-and-finish straight");
    // The size is cast to int so that -1, meaning no window, compares as smaller and passes. With
    // ten segments, 9 is accepted and 10 is refused.
    if (windowSegment >= static_cast<int>(circuit->segments().size()))
      throw engine::CircuitLayout::Invalid("the window's segment " + std::to_string(windowSegment) +
                                           " is beyond the end");
    return circuit;
  } catch (const engine::CircuitLayout::Invalid& e) {
    spdlog::error("{} on {}: {}", owner.typeName(), owner.gameObject().path(), e.what());
    return nullptr;
  }
}

// The circuit is kept by reference and must outlive the placer. The length of segment 0 is stored
// for onStart: on a 300 m straight the finish line at 30 m becomes the fraction 0.1.
CircuitPlacer::CircuitPlacer(engine::World& world, const engine::CircuitLayout& circuit)
    : world_(world), circuit_(circuit), startStraight_(circuit.runOf(0)) {}

engine::TrackBuilder& CircuitPlacer::addTrack(GameObject& parent, const std::string& name) {
  auto o = object(name);
  o->transform().setLocalPosition({0.0f, kHeight, 0.0f});
  auto& t = o->addComponent<engine::TrackBuilder>();
  t.segments = circuit_.segments();
  t.width = kWidth;
  t.material = "RaceDeck";
  t.railMaterial = "RaceRail";
  add(parent, std::move(o));
  // Later anchors refer to this builder. Moving the owning pointer into add does not move the
  // component, so its address still holds.
  track_ = &t;
  return t;
}

std::unique_ptr<GameObject> CircuitPlacer::object(const std::string& name) const {
  return std::make_unique<GameObject>(world_, name);
}

GameObject& CircuitPlacer::add(GameObject& parent, std::unique_ptr<GameObject> child) const {
  return world_.adopt(std::move(child), &parent);
}

// Rounding shifts a spot slightly: 30 m into a 170 m straight is 0.17647, kept as 0.1765, or
// 30.005 m. The object is returned outside the scene, and the caller must add it.
std::unique_ptr<GameObject> CircuitPlacer::anchored(const std::string& name, Spot at, glm::dvec3 offset, bool follow,
                                                    glm::vec3 rotation) const {
  auto o = object(name);
  auto& a = o->addComponent<engine::TrackAnchor>();
  a.track = engine::refTo(track_);
  a.segment = at.segment;
  a.along = fraction(at.along);
  a.offset = {millimetres(offset.x), millimetres(offset.y), millimetres(offset.z)};
  a.rotation = rotation;
  a.followSlope = follow;
  return o;
}

std::unique_ptr<GameObject> CircuitPlacer::box(const std::string& name, glm::vec3 position, glm::vec3 scale,
                                               const std::string& material, bool shadows) const {
  auto o = object(name);
  o->transform().setLocalPosition(position);
  o->transform().setLocalScale(scale);
  auto& r = o->addComponent<engine::MeshRenderer>();
  r.shape = engine::MeshShape::Box;
  r.material = material;
  r.castShadows = shadows;
  return o;
}

engine::BoxCollider& CircuitPlacer::trigger(GameObject& o, glm::vec3 size, glm::vec3 center) {
  auto& c = o.addComponent<engine::BoxCollider>();
  c.isTrigger = true;
  c.size = size;
  c.center = center;
  return c;
}

// Points are named and added in the order of the spots, so that order is the caller's to get
// right.
GameObject& CircuitPlacer::addPath(GameObject& parent, const std::vector<Spot>& spots) const {
  GameObject& path = add(parent, object("BotPath"));
  for (size_t k = 0; k < spots.size(); ++k) add(path, anchored("P" + std::to_string(k), spots[k], {0.0, 0.6, 0.0}));
  return path;
}

// With a 24 m deck the posts stand at 13 m either side, clear of the edge at 12 m, and the 26.6 m
// banner reaches their outer faces. The trigger is 25 m wide and centred 2.5 m up, so its 5 m
// height starts at the deck.
std::unique_ptr<GameObject> CircuitPlacer::finishLine() const {
  const float w = kWidth;
  auto line = anchored("FinishLine", onStart(kLineAt), {0.0, 0.0, 0.0});
  trigger(*line, {w + 1.0f, 5.0f, 2.0f}, {0.0f, 2.5f, 0.0f});
  add(*line, box("Stripe", {0.0f, 0.03f, 0.0f}, {w, 0.06f, 1.6f}, "FinishChecker", false));
  add(*line, box("PostL", {-(w / 2.0f + 1.0f), 4.0f, 0.0f}, {0.6f, 8.0f, 0.6f}, "Gantry"));
  add(*line, box("PostR", {w / 2.0f + 1.0f, 4.0f, 0.0f}, {0.6f, 8.0f, 0.6f}, "Gantry"));
  add(*line, box("Banner", {0.0f, 7.6f, 0.0f}, {w + 2.6f, 1.6f, 0.4f}, "FinishChecker"));
  return line;
}

void CircuitPlacer::addRespawnZone(GameObject& parent) const {
  const engine::CircuitLayout::Extent e = circuit_.extent();
  // The extent's heights are relative to the start deck, hence the added kHeight. A lowest point
  // of -20 gives 130, which centres the zone at 95; being 10 m thick, its top lies 30 m below that
  // deck.
  const double low = e.low + kHeight;
  auto zone = object("RespawnZone");
  zone->setTag("collider");
  zone->transform().setLocalPosition({static_cast<float>(rounded((e.x0 + e.x1) / 2.0, 1)),
                                      static_cast<float>(rounded(low - 35.0, 1)),
                                      static_cast<float>(rounded((e.z0 + e.z1) / 2.0, 1))});
  // The extra 600 m leaves a 300 m margin on each side of the circuit for cars that fly off it.
  trigger(*zone, {static_cast<float>(std::nearbyint(e.x1 - e.x0 + 600.0)), 10.0f,
                  static_cast<float>(std::nearbyint(e.z1 - e.z0 + 600.0))});
  add(parent, std::move(zone));
}

void CircuitPlacer::addSupports(GameObject& parent) const {
  GameObject& supports = add(parent, object("Supports"));
  const auto& segments = circuit_.segments();
  int made = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    const double run = circuit_.runOf(i);
    if (segments[i].kind == engine::TrackSegment::Kind::Curve || run < 50.0) continue;
    const double height = kHeight + circuit_.frames()[i].y;
    // Runs from 50 m up to 150 m get one pillar in the middle; from 150 m on they get two, at the
    // quarter points.
    for (double a : run < 150.0 ? std::vector<double>{0.5} : std::vector<double>{0.25, 0.75}) {
      // Slope following is off, so pillars stay upright under ramps. For a height of 150 the
      // centre is 75.75 m below the deck and the scale 148.5, so a cylinder one unit tall would
      // span from 1.5 m to 150 m below it.
      auto p = anchored("Pillar" + std::to_string(made++), {static_cast<int>(i), a}, {0.0, -height / 2.0 - 0.75, 0.0},
                        false);
      p->transform().setLocalScale({3.0f, static_cast<float>(height - 1.5), 3.0f});
      auto& r = p->addComponent<engine::MeshRenderer>();
      r.shape = engine::MeshShape::Cylinder;
      r.material = "Pillar";
      add(supports, std::move(p));
    }
  }
}

// Needs a real segment index, as the -1 that close accepts is not tested here. Centring the 6 m
// pane 3 m up rests its lower edge on the deck.
void CircuitPlacer::addWindow(GameObject& parent, int segment, float along) const {
  auto w = anchored("Window", {segment, along}, {0.0, 3.0, 0.0});
  w->transform().setLocalScale({kWidth, 6.0f, 0.3f});
  auto& r = w->addComponent<engine::MeshRenderer>();
  r.shape = engine::MeshShape::Box;
  r.material = "Glass";
  // The pane's dimensions are in its scale, so the trigger stays a unit box.
  trigger(*w, glm::vec3(1.0f));
  auto& pane = w->addComponent<engine::BreakableWindow>();
  pane.rows = 2;
  pane.columns = 5;
  pane.pieceMass = 4.0f;
  pane.burstSpeed = 6.0f;
  pane.pieceLifetime = 3.0f;
  add(parent, std::move(w));
}

}  // namespace game
