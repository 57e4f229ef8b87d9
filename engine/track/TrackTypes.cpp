// Type registration of the track and city components, and how a segment is read from a level file.
#include "engine/track/TrackTypes.h"

#include <utility>

#include "engine/core/TypeRegistry.h"
#include "engine/track/CityBuilder.h"
#include "engine/track/SceneryScatter.h"
#include "engine/track/TrackAnchor.h"
#include "engine/track/TrackArch.h"
#include "engine/track/TrackBuilder.h"

namespace engine {

namespace {

// Reads one track segment from JSON and registers the track, scenery and city components by name
// with their fields. A segment passes through shape and key checks first, then its kind is matched
// by exact spelling, then the optional values are read, and the sizes are checked last. Problems
// go to the LoadContext, and the code after each failure counts on ctx.fail not returning.
TrackSegment::Kind readKind(const nlohmann::json& j, LoadContext& ctx) {
  static const std::pair<const char*, TrackSegment::Kind> kKinds[] = {
      {"straight", TrackSegment::Kind::Straight}, {"ramp", TrackSegment::Kind::Ramp},
      {"curve", TrackSegment::Kind::Curve},       {"gap", TrackSegment::Kind::Gap},
      {"loop", TrackSegment::Kind::Loop},         {"wall", TrackSegment::Kind::Wall}};
  if (j.is_string())
    for (auto& [name, kind] : kKinds)
      if (j.get<std::string>() == name) return kind;
  ctx.fail("segment kind must be one of straight, ramp, curve, gap, loop, wall");
}

// An absent key leaves `out` as it was, so the segment keeps the value it came in with. A present
// key goes to the FieldIO reader for its type.
template <class T>
void readKey(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx) {
  if (j.contains(key)) FieldIO<T>::read(j[key], out, ctx);
}

}  // namespace

void readField(const nlohmann::json& j, TrackSegment& out, LoadContext& ctx) {
  // Must come before j["kind"] below: indexing a const JSON object with a missing key is undefined
  // in nlohmann.
  if (!j.is_object() || !j.contains("kind")) ctx.fail("a segment is {\"kind\": …, …}");
  static const char* const kKeys[] = {"kind",   "length", "rise",  "angle",   "radius",
                                      "height", "width",  "rails", "material"};
  // Rejects keys outside the list, so a misspelt "lenght" is reported instead of silently leaving
  // the length unchanged. A new segment key must be added both here and to the reads below.
  for (auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* key : kKeys) known = known || k == key;
    if (!known) ctx.fail("unknown segment key \"" + k + "\"");
  }
  out.kind = readKind(j["kind"], ctx);
  readKey(j, "length", out.length, ctx);
  readKey(j, "rise", out.rise, ctx);
  readKey(j, "angle", out.angle, ctx);
  readKey(j, "radius", out.radius, ctx);
  readKey(j, "height", out.height, ctx);
  readKey(j, "width", out.width, ctx);
  readKey(j, "rails", out.rails, ctx);
  readKey(j, "material", out.material, ctx);
  // Runs after the reads, so it also covers values left unchanged. A length or width of 0 passes,
  // a radius of 0 does not; rise, angle and height may be negative.
  if (out.length < 0.0f || out.radius <= 0.0f || out.width < 0.0f) ctx.fail("segment sizes must be positive");
}

void registerCityBuilder(TypeRegistry& r) {
  using C = CityBuilder;
  // tileBlocks is registered apart from the others because it carries a range, 1 to 40.
  r.add<C>("CityBuilder")
      .fields(AERO_NAMED(C, seed, blocksX, blocksZ, blockSize, streetWidth, sidewalk, minFloors, maxFloors, floorHeight,
                         parks, ramps, margin, palette, asphaltColor, sidewalkColor, grassColor, pavingColor, rampColor,
                         markingColor, glassColor, roofColor, waterColor, route, routeFrom, routeLane, routeName))
      .field("tileBlocks", &C::tileBlocks, inRange(1, 40));
}

void registerTrackTypes(TypeRegistry& r) {
  r.add<TrackBuilder>("TrackBuilder")
      .fields(AERO_NAMED(TrackBuilder, segments, width, thickness, railHeight, railThickness, material, railMaterial,
                         endWallMaterial, deckColor, railColor, groundHeight, pillarSpacing, concreteColor));
  r.add<SceneryScatter>("SceneryScatter")
      .fields(AERO_NAMED(SceneryScatter, seed, groundHeight, margin, clear, hills, rocks, trees, buildings,
                         foliageColor, trunkColor, rockColor, hillColor, palette));
  r.add<TrackArch>("TrackArch").fields(AERO_NAMED(TrackArch, style, width, height, base, color));
  r.add<TrackAnchor>("TrackAnchor")
      .fields(AERO_NAMED(TrackAnchor, track, segment, along, offset, rotation, followSlope))
      .op("Apply", &TrackAnchor::apply);
  registerCityBuilder(r);
}

}  // namespace engine
