// Registers the screen and scene effect components with the type registry.
#pragma once

namespace engine {
class TypeRegistry;
void registerEffectsTypes(TypeRegistry& registry);
}  // namespace engine
