// Registers the advertising controllers.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
void registerAdsTypes(engine::TypeRegistry& registry);
}  // namespace game
