// Track building: the layout's box pieces merged into a few meshes with static mesh colliders.
#include "engine/track/TrackBuilder.h"

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The unit cube's triangles placed as the piece: scaled, turned and moved.
void appendBox(const TrackPiece& p, std::vector<glm::vec3>& out) {
  static const std::vector<glm::vec3> unit = PrimitiveMesh::box();
  for (const glm::vec3& v : unit) out.push_back(p.center + p.rotation * (v * p.size));
}

}  // namespace

const TrackLayout& TrackBuilder::layout() {
  if (!layout_)
    layout_ = std::make_unique<TrackLayout>(segments, TrackStyle{width, thickness, railHeight, railThickness});
  return *layout_;
}

glm::vec3 TrackBuilder::worldPosition(int segment, float along) {
  return transform().transformPoint(layout().frameAt(segment, along).position);
}

glm::quat TrackBuilder::worldRotation(int segment, float along) {
  return transform().rotation() * layout().frameAt(segment, along).rotation();
}

void TrackBuilder::awake() { buildPieces(); }

void TrackBuilder::buildPieces() {
  if (built_ > 0) return;
  // Deck pieces by material (segments may have their own), rails and walls together.
  std::map<std::string, std::vector<glm::vec3>> decks;
  std::vector<glm::vec3> rails;
  for (const TrackPiece& p : layout().pieces()) {
    if (p.role == TrackPiece::Role::Deck) {
      const std::string& own = segments[static_cast<size_t>(p.segment)].material;
      appendBox(p, decks[own.empty() ? material : own]);
    } else {
      appendBox(p, rails);
    }
    ++built_;
  }
  for (const auto& [mat, tris] : decks) buildObject(mat == material ? "Deck" : "Deck_" + mat, mat, deckColor, tris);
  if (!rails.empty()) buildObject("Rails", railMaterial, railColor, rails);
}

void TrackBuilder::buildObject(const std::string& name, const std::string& materialName, const glm::vec4& color,
                               const std::vector<glm::vec3>& triangles) {
  auto obj = std::make_unique<GameObject>(world(), name);
  obj->setLayer(gameObject().layer());
  auto& mesh = obj->addComponent<MeshRenderer>();
  mesh.shape = MeshShape::Custom;
  mesh.vertices = triangles;
  mesh.material = materialName;
  mesh.color = color;
  obj->addComponent<MeshCollider>();  // takes the renderer's triangles
  world().adopt(std::move(obj), &gameObject());
  ++objects_;
}

}  // namespace engine
