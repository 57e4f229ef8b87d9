// Registers the front end's controllers (splash, main menu, garage, small screens).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerFrontendTypes(engine::TypeRegistry& registry);
}  // namespace game
