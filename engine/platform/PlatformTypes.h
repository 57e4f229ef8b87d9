// Type registration of the platform components.
#pragma once

namespace engine {

class TypeRegistry;
void registerPlatformTypes(TypeRegistry& registry);

}  // namespace engine
