// The drawn skin of a track: a smooth road laid along the centre line, concrete deck edges, kerbs and pillars.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/track/TrackLayout.h"

namespace engine {

class GameObject;
class MeshRenderer;

// Triangles with a normal and a texture coordinate for each corner.
struct SkinSurface {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  // A quad a-b-c-d (in order round its edge) facing out along `out`, whatever the order given.
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& out,
            const glm::vec2& ua = {}, const glm::vec2& ub = {}, const glm::vec2& uc = {}, const glm::vec2& ud = {});
  // A triangle facing out along `out` (flat, no texture).
  void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& out);
  size_t triangles() const { return vertices.size() / 3; }
  float reach() const;  // the farthest corner from the origin
};

struct TrackSkinStyle {
  float thickness = 1.0f;       // of the deck, as built
  float groundHeight = 0.0f;    // the ground's height in the track's own space: pillars stand on it
  float pillarSpacing = 36.0f;  // metres along the track between pillars; 0: none
  float pillarWidth = 2.6f;
  float markingRepeat = 12.0f;  // metres along the road of one repeat of its texture
  float kerbWidth = 0.9f;
  float kerbHeight = 0.05f;
};

struct TrackSkinParts {
  std::vector<SkinSurface> roads;  // one per segment (empty for gaps and walls)
  SkinSurface edges;               // the deck's sides, underside and ends
  SkinSurface kerbs;               // red and white strips along the edges of the bends
  SkinSurface pillars;             // columns and their cross-beams under raised decks
};

// Road texture coordinates run across the whole width (0 … 1) and along the centre line, so
// a texture painted with lanes keeps its lanes through every bend and over every ramp.
class TrackSkin {
 public:
  static TrackSkinParts build(const TrackLayout& layout, const TrackSkinStyle& style);
  // Draws `part` (its triangles are taken from it) as a new object `name` on `owner`'s layer, under
  // `parent`, or at the root of `owner`'s scene when there is none; the sphere round its corners
  // bounds it for the view, and it wears the shared `material`, or `color` when that is empty.
  // A part of fewer than three corners makes nothing.
  static MeshRenderer* adoptPart(GameObject& owner, GameObject* parent, const std::string& name, SkinSurface& part,
                                 const std::string& material, const glm::vec4& color);
};

}  // namespace engine
