// Type registration of the bike mode.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerBikeTypes(engine::TypeRegistry& registry);

}  // namespace game
