// Track pieces as child objects: a rendered unit box and a box collider each.
#include "engine/track/TrackBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

const char* roleName(TrackPiece::Role r) {
  switch (r) {
    case TrackPiece::Role::Deck: return "Deck";
    case TrackPiece::Role::Rail: return "Rail";
    case TrackPiece::Role::Wall: return "Wall";
  }
  return "Piece";
}

}  // namespace

const TrackLayout& TrackBuilder::layout() {
  if (!layout_) layout_ = std::make_unique<TrackLayout>(segments, TrackStyle{width, thickness, railHeight, railThickness});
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
  const TrackLayout& l = layout();
  std::vector<int> counts(segments.size() + 1, 0);
  for (const TrackPiece& p : l.pieces()) {
    const std::string name = std::string(roleName(p.role)) + "_" + std::to_string(p.segment) + "_" +
                             std::to_string(counts[static_cast<size_t>(p.segment)]++);
    auto obj = std::make_unique<GameObject>(world(), name);
    obj->setLayer(gameObject().layer());
    obj->transform().setLocalPosition(p.center);
    obj->transform().setLocalRotation(p.rotation);
    obj->transform().setLocalScale(p.size);
    auto& mesh = obj->addComponent<MeshRenderer>();
    mesh.shape = MeshShape::Box;
    const bool deck = p.role == TrackPiece::Role::Deck;
    const std::string& segMaterial = segments[static_cast<size_t>(p.segment)].material;
    mesh.material = deck ? (segMaterial.empty() ? material : segMaterial) : railMaterial;
    mesh.color = deck ? deckColor : railColor;
    obj->addComponent<BoxCollider>();
    world().adopt(std::move(obj), &gameObject());
    ++built_;
  }
}

}  // namespace engine
