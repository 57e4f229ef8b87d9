// Registers the audio components with the type registry.
#pragma once

namespace engine {
class TypeRegistry;
void registerAudioTypes(TypeRegistry& registry);
}  // namespace engine
