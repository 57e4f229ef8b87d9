// Type registration of the race level controller and its level data.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void registerRaceControllerTypes(engine::TypeRegistry& registry);

}  // namespace game
