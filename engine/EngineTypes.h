// Registers every engine component type with a registry.
#pragma once

namespace engine {
class TypeRegistry;
void registerEngineTypes(TypeRegistry& registry);
}  // namespace engine
