// Registers the stunt mode's controllers and in-level behaviours, with the intro and sky they use.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerStuntTypes(engine::TypeRegistry& registry);
}  // namespace game
