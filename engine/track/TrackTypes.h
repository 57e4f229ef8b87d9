// Registers the track components with the type registry, and reads a track segment from a level file.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {
class LoadContext;
class TypeRegistry;
struct TrackSegment;
void registerTrackTypes(TypeRegistry& registry);
// {"kind": "ramp", "length": 20, "rise": 4, "rails": true}
void readField(const nlohmann::json& j, TrackSegment& out, LoadContext& ctx);
}  // namespace engine
