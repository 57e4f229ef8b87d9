// Registers the shared behaviours that any scene may place.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerFoundationTypes(engine::TypeRegistry& registry);
}  // namespace game
