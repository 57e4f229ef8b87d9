// Registers the track components with the type registry.
#pragma once

namespace engine {
class TypeRegistry;
void registerTrackTypes(TypeRegistry& registry);
}  // namespace engine
