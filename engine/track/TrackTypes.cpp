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

template <class T>
void readKey(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx) {
  if (j.contains(key)) FieldIO<T>::read(j[key], out, ctx);
}

}  // namespace

void readField(const nlohmann::json& j, TrackSegment& out, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("kind")) ctx.fail("a segment is {\"kind\": …, …}");
  static const char* const kKeys[] = {"kind",   "length", "rise",  "angle",   "radius",
                                      "height", "width",  "rails", "material"};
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
  if (out.length < 0.0f || out.radius <= 0.0f || out.width < 0.0f) ctx.fail("segment sizes must be positive");
}

void registerCityBuilder(TypeRegistry& r) {
  using C = CityBuilder;
  r.add<C>("CityBuilder")
      .field("seed", &C::seed)
      .field("blocksX", &C::blocksX)
      .field("blocksZ", &C::blocksZ)
      .field("blockSize", &C::blockSize)
      .field("streetWidth", &C::streetWidth)
      .field("sidewalk", &C::sidewalk)
      .field("minFloors", &C::minFloors)
      .field("maxFloors", &C::maxFloors)
      .field("floorHeight", &C::floorHeight)
      .field("parks", &C::parks)
      .field("ramps", &C::ramps)
      .field("margin", &C::margin)
      .field("tileBlocks", &C::tileBlocks, inRange(1, 40))
      .field("palette", &C::palette)
      .field("asphaltColor", &C::asphaltColor)
      .field("sidewalkColor", &C::sidewalkColor)
      .field("grassColor", &C::grassColor)
      .field("pavingColor", &C::pavingColor)
      .field("rampColor", &C::rampColor)
      .field("markingColor", &C::markingColor)
      .field("glassColor", &C::glassColor)
      .field("roofColor", &C::roofColor)
      .field("waterColor", &C::waterColor)
      .field("route", &C::route)
      .field("routeFrom", &C::routeFrom)
      .field("routeLane", &C::routeLane)
      .field("routeName", &C::routeName);
}

void registerTrackTypes(TypeRegistry& r) {
  r.add<TrackBuilder>("TrackBuilder")
      .field("segments", &TrackBuilder::segments)
      .field("width", &TrackBuilder::width)
      .field("thickness", &TrackBuilder::thickness)
      .field("railHeight", &TrackBuilder::railHeight)
      .field("railThickness", &TrackBuilder::railThickness)
      .field("material", &TrackBuilder::material)
      .field("railMaterial", &TrackBuilder::railMaterial)
      .field("endWallMaterial", &TrackBuilder::endWallMaterial)
      .field("deckColor", &TrackBuilder::deckColor)
      .field("railColor", &TrackBuilder::railColor)
      .field("groundHeight", &TrackBuilder::groundHeight)
      .field("pillarSpacing", &TrackBuilder::pillarSpacing)
      .field("concreteColor", &TrackBuilder::concreteColor);
  r.add<SceneryScatter>("SceneryScatter")
      .field("seed", &SceneryScatter::seed)
      .field("groundHeight", &SceneryScatter::groundHeight)
      .field("margin", &SceneryScatter::margin)
      .field("clear", &SceneryScatter::clear)
      .field("hills", &SceneryScatter::hills)
      .field("rocks", &SceneryScatter::rocks)
      .field("trees", &SceneryScatter::trees)
      .field("buildings", &SceneryScatter::buildings)
      .field("foliageColor", &SceneryScatter::foliageColor)
      .field("trunkColor", &SceneryScatter::trunkColor)
      .field("rockColor", &SceneryScatter::rockColor)
      .field("hillColor", &SceneryScatter::hillColor)
      .field("palette", &SceneryScatter::palette);
  r.add<TrackArch>("TrackArch")
      .field("style", &TrackArch::style)
      .field("width", &TrackArch::width)
      .field("height", &TrackArch::height)
      .field("base", &TrackArch::base)
      .field("color", &TrackArch::color);
  r.add<TrackAnchor>("TrackAnchor")
      .field("track", &TrackAnchor::track)
      .field("segment", &TrackAnchor::segment)
      .field("along", &TrackAnchor::along)
      .field("offset", &TrackAnchor::offset)
      .field("rotation", &TrackAnchor::rotation)
      .field("followSlope", &TrackAnchor::followSlope)
      .op("Apply", &TrackAnchor::apply);
  registerCityBuilder(r);
}

}  // namespace engine
