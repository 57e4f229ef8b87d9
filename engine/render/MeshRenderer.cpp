// Resolving a renderer's shared material and fitting its bounds.
#include "engine/render/MeshRenderer.h"

#include <cstring>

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

std::uint64_t MeshRenderer::vertexSample(const std::vector<glm::vec3>& v) {
  // Every bit of every sampled coordinate counts (a mesh moved along one axis changes only the
  // high bits of that coordinate).
  std::uint64_t h = 14695981039346656037ULL ^ v.size();
  const size_t step = v.size() / 7 + 1;
  for (size_t i = 0; i < v.size(); i += step) {
    std::uint32_t bits[3];
    std::memcpy(bits, &v[i], sizeof(bits));
    for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ULL;
  }
  return h;
}

const MeshBounds& MeshRenderer::customBounds() {
  const std::uint64_t sample = vertexSample(vertices);
  if (boundsFitted_ && sample == boundsSample_) return bounds_;
  bounds_ = MeshBounds{};
  if (!vertices.empty()) {
    glm::vec3 lo = vertices.front(), hi = lo;
    for (const glm::vec3& p : vertices) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    bounds_ = MeshBounds{0.5f * (lo + hi), 0.5f * (hi - lo), false};
  }
  boundsSample_ = sample;
  boundsFitted_ = true;
  return bounds_;
}

}  // namespace engine
