// Registers the render model components (renderers, cameras, lights).
#pragma once

namespace engine {
class TypeRegistry;
void registerRenderTypes(TypeRegistry& registry);
}  // namespace engine
