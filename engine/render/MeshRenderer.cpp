// Resolving a renderer's shared material.
#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

Material* MeshRenderer::sharedMaterial() {
  if (material.empty()) return nullptr;
  // The name is compared as well because material is a public field that can change without
  // setSharedMaterial. An unknown name gets a new white material from the library, not null.
  if (!resolved_ || resolvedName_ != material) {
    MaterialLibrary* lib = world().service<MaterialLibrary>();
    if (!lib) return nullptr;
    resolved_ = lib->get(material);
    resolvedName_ = material;
  }
  return resolved_.get();
}

void MeshRenderer::setSharedMaterial(const std::string& name) {
  material = name;
  resolved_.reset();
}

}  // namespace engine
