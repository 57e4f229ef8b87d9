// Registers the vehicle components with the type registry.
#pragma once

namespace engine {
class TypeRegistry;
void registerVehicleTypes(TypeRegistry& registry);
}  // namespace engine
