// Scenery for a level, scattered from a seed where the game is drawn: hills, rocks, trees and buildings.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/WindowDressing.h"

namespace engine {

class MeshRenderer;
struct SkinSurface;

// One piece of scenery on the ground: what it is, where, how it is turned and how big.
struct SceneryItem {
  enum class Kind { Hill, Rock, Tree, Building };
  Kind kind = Kind::Tree;
  glm::vec3 position{0.0f};  // on the ground, world space
  float yaw = 0.0f;          // radians
  glm::vec3 size{1.0f};      // width, height, depth in metres
  int variant = 0;           // colour group: 0 … 2
};

// The scenery lies around the tracks of its scene (their footprint, `margin` metres wider),
// on the ground at `groundHeight`. Hills and buildings keep `clear` metres from every track
// piece, so nothing tall stands in a track's way; trees and rocks grow under the decks too.
// Each kind is merged into a few meshes (one per colour group), so a whole level's scenery
// costs a handful of draws. The same seed always gives the same scenery.
class SceneryScatter : public WindowDressing {
 public:
  int seed = 1;
  float groundHeight = 0.0f;
  float margin = 500.0f;
  float clear = 60.0f;
  int hills = 14;
  int rocks = 50;
  int trees = 260;
  int buildings = 24;
  glm::vec4 foliageColor{0.16f, 0.4f, 0.16f, 1.0f};
  glm::vec4 trunkColor{0.42f, 0.3f, 0.2f, 1.0f};
  glm::vec4 rockColor{0.55f, 0.54f, 0.52f, 1.0f};
  glm::vec4 hillColor{0.3f, 0.48f, 0.24f, 1.0f};
  std::vector<glm::vec4> palette;  // building colours; empty: a built-in set

  // Where everything goes, for footprint points (world x, z) the scenery keeps clear of.
  std::vector<SceneryItem> plan(const std::vector<glm::vec2>& footprint) const;
  // The track pieces of this object's scene, as points every few metres.
  std::vector<glm::vec2> trackFootprint() const;
  void dress() override;
  size_t triangles() const { return triangles_; }

 private:
  void build();
  MeshRenderer* addPart(const char* name, SkinSurface& part, const glm::vec4& color);
  bool built_ = false;
  size_t triangles_ = 0;
};

}  // namespace engine
