// Type registration of the race mode.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerRaceTypes(engine::TypeRegistry& registry);

}  // namespace game
