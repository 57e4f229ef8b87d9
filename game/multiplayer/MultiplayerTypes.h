// Registers the online race's controllers (the lobby, the race controller and the car script).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerMultiplayerTypes(engine::TypeRegistry& registry);
}  // namespace game
