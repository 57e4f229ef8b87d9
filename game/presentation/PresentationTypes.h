// Registers the decorative behaviours (rotators, scrollers, gradient, mirror, anchoring).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerPresentationTypes(engine::TypeRegistry& registry);
}  // namespace game
