// Builds a track's deck, rails and walls (boxes with colliders) from its segment list at load.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/WindowDressing.h"
#include "engine/track/TrackLayout.h"

namespace engine {

struct SkinSurface;

// The track starts at this object's pose and runs along its +Z, so a level file describes a
// track in a few lines. Its box pieces are merged into a handful of child objects on this
// object's layer: "Deck" (and "Deck_<material>" for segments with a material of their own) and
// "Rails" (rails and walls), each one mesh of all its pieces' triangles with a static mesh
// collider of the same triangles. Few objects keep the per-frame and per-step walks short.
// Where the track is drawn, its look is the skin instead of those boxes: a smooth road whose
// markings follow the bends ("Road", "Road_<material>"), concrete edges ("DeckEdges"), kerbs
// on the bends ("Kerbs") and pillars down to the ground ("Pillars"); the boxes stay as the
// colliders, so the skin changes nothing of how the track drives. With endWallMaterial, walls are
// drawn apart from the rails ("EndWalls").
class TrackBuilder : public WindowDressing {
 public:
  std::vector<TrackSegment> segments;
  float width = 12.0f;
  float thickness = 1.0f;
  float railHeight = 1.2f;
  float railThickness = 0.5f;
  std::string material;      // deck material; empty: deckColor
  std::string railMaterial;  // empty: railColor
  // Where drawn, walls take this material apart from the rails ("TrackEndWall": chequered, made
  // when the scene has none of that name); empty: walls look like the rails.
  std::string endWallMaterial;
  glm::vec4 deckColor{0.35f, 0.36f, 0.4f, 1.0f};
  glm::vec4 railColor{0.9f, 0.75f, 0.1f, 1.0f};
  float groundHeight = 0.0f;    // world height of the ground the pillars stand on
  float pillarSpacing = 40.0f;  // metres along the track between pillars; 0: none
  glm::vec4 concreteColor{0.66f, 0.66f, 0.63f, 1.0f};

  // The layout of the current fields, made on first use (anchors ask before this builds).
  const TrackLayout& layout();
  // World pose of a point on the centre line: segment index and fraction along it.
  glm::vec3 worldPosition(int segment, float along);
  glm::quat worldRotation(int segment, float along);
  // Box pieces merged into the built objects, and those objects (0 before awake).
  size_t pieceCount() const { return built_; }
  size_t builtObjects() const { return objects_; }

  void awake() override;
  void dress() override;
  bool skinned() const { return skinned_; }

 private:
  void buildSkin();
  void splitEndWalls();
  GameObject* addSkinPart(const std::string& name, SkinSurface& part, const std::string& materialName,
                          const glm::vec4& color, bool shadows);
  void buildPieces();
  void buildObject(const std::string& name, const std::string& materialName, const glm::vec4& color,
                   std::vector<glm::vec3>& triangles, std::vector<glm::vec2>& uvs);
  std::unique_ptr<TrackLayout> layout_;
  size_t built_ = 0;
  size_t objects_ = 0;
  bool skinned_ = false;
};

}  // namespace engine
