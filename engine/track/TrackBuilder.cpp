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

// Triangles of one mesh and their texture coordinates (metres), one per vertex.
struct Surface {
  std::vector<glm::vec3> triangles;
  std::vector<glm::vec2> uvs;
  float along = 0.0f;  // length laid so far: textures run on from piece to piece
};

// The unit cube's triangles placed as the piece: scaled, turned and moved. Texture coordinates
// are laid in the piece's own frame, so road markings, kerbs and stripes follow every bend.
void appendBox(const TrackPiece& p, Surface& out) {
  static const std::vector<glm::vec3> unit = PrimitiveMesh::box();
  for (size_t i = 0; i + 2 < unit.size(); i += 3) {
    const glm::vec3 n = glm::abs(glm::cross(unit[i + 1] - unit[i], unit[i + 2] - unit[i]));
    for (size_t k = i; k < i + 3; ++k) {
      const glm::vec3 m = unit[k] * p.size;  // metres in the piece's frame
      const float run = m.z + out.along;
      const glm::vec2 uv = (n.x > n.y && n.x > n.z) ? glm::vec2(run, m.y) : (n.y > n.z) ? glm::vec2(m.x, run) : glm::vec2(m.x, m.y);
      out.triangles.push_back(p.center + p.rotation * m);
      out.uvs.push_back(uv);
    }
  }
  out.along += p.size.z;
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
  std::map<std::string, Surface> decks;
  Surface rails;
  for (const TrackPiece& p : layout().pieces()) {
    if (p.role == TrackPiece::Role::Deck) {
      const std::string& own = segments[static_cast<size_t>(p.segment)].material;
      appendBox(p, decks[own.empty() ? material : own]);
    } else {
      appendBox(p, rails);
    }
    ++built_;
  }
  for (auto& [mat, deck] : decks)
    buildObject(mat == material ? "Deck" : "Deck_" + mat, mat, deckColor, deck.triangles, deck.uvs);
  if (!rails.triangles.empty()) buildObject("Rails", railMaterial, railColor, rails.triangles, rails.uvs);
}

void TrackBuilder::buildObject(const std::string& name, const std::string& materialName, const glm::vec4& color,
                               std::vector<glm::vec3>& triangles, std::vector<glm::vec2>& uvs) {
  auto obj = std::make_unique<GameObject>(world(), name);
  obj->setLayer(gameObject().layer());
  auto& mesh = obj->addComponent<MeshRenderer>();
  mesh.shape = MeshShape::Custom;
  mesh.vertices = std::move(triangles);
  mesh.uvs = std::move(uvs);
  mesh.material = materialName;
  mesh.color = color;
  obj->addComponent<MeshCollider>();  // takes the renderer's triangles
  world().adopt(std::move(obj), &gameObject());
  ++objects_;
}

}  // namespace engine
