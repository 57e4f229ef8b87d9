// Registers every game controller type with a registry.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerGameTypes(engine::TypeRegistry& registry);
}  // namespace game
