// Type registration of the derby mode.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerDerbyTypes(engine::TypeRegistry& registry);

}  // namespace game
