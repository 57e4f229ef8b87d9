// Builds a city (streets, blocks, buildings, parks, ramps, furniture) from a seed and a few numbers at load.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/track/CityLayout.h"

namespace engine {

class GameObject;

// The city lies on this object's pose, centred on it. Its pieces are merged into one child per
// part ("City_Asphalt", "City_Glass", "City_Facade3", …) in one colour, drawn as one mesh per
// tile of `tileBlocks` × `tileBlocks` blocks (its children "Tile3_2", …, and "Wide" for the
// pieces that span the city), so that the view draws only the tiles it sees; the solid parts
// (streets, pavements, grass, ramps, the buildings) carry one static mesh collider of all the
// part's triangles. With `route` > 0 it also lays out a ride round the streets for the driving
// bot: the child `routeName` whose children are its points, drawn from the run's seeded
// generator so that every seed rides its own way through the same city.
class CityBuilder : public Component {
 public:
  int seed = 1;
  int blocksX = 12;
  int blocksZ = 12;
  float blockSize = 72.0f;
  float streetWidth = 16.0f;
  float sidewalk = 4.0f;
  int minFloors = 2;
  int maxFloors = 16;
  float floorHeight = 3.2f;
  int parks = 4;
  int ramps = 10;
  float margin = 40.0f;
  int tileBlocks = 2;
  std::vector<glm::vec4> palette;  // façade colours; empty: a built-in bright set
  glm::vec4 asphaltColor{0.24f, 0.25f, 0.28f, 1.0f};
  glm::vec4 sidewalkColor{0.68f, 0.67f, 0.64f, 1.0f};
  glm::vec4 grassColor{0.36f, 0.62f, 0.28f, 1.0f};
  glm::vec4 pavingColor{0.82f, 0.74f, 0.62f, 1.0f};
  glm::vec4 rampColor{0.95f, 0.5f, 0.12f, 1.0f};
  glm::vec4 markingColor{0.95f, 0.95f, 0.92f, 1.0f};
  glm::vec4 glassColor{0.22f, 0.36f, 0.52f, 1.0f};
  glm::vec4 roofColor{0.35f, 0.34f, 0.36f, 1.0f};
  glm::vec4 waterColor{0.2f, 0.5f, 0.78f, 1.0f};
  int route = 0;              // crossings in the bot's ride; 0: none
  Ref<GameObject> routeFrom;  // the ride starts ahead of this object, the way it faces
  float routeLane = 4.0f;
  std::string routeName = "BotPath";

  const CityLayout& layout();
  // In world space: the nearest street centre line and its direction there.
  StreetPose nearestStreet(const glm::vec3& worldPoint);
  bool onStreet(const glm::vec3& worldPoint);
  std::vector<glm::vec3> roamRoute(const glm::vec3& worldStart, const glm::vec3& heading, int crossings);
  size_t builtObjects() const { return objects_; }  // the parts
  size_t tileMeshes() const { return tileMeshes_; }
  size_t triangles() const { return triangles_; }

  void awake() override;

 private:
  CityStyle style() const;
  glm::vec4 colorOf(int part) const;
  void buildParts();
  struct PartMeshes;
  void buildPart(int part, PartMeshes& meshes, int tilesAcross);
  void buildRoute();
  std::unique_ptr<CityLayout> layout_;
  size_t objects_ = 0;
  size_t tileMeshes_ = 0;
  size_t triangles_ = 0;
};

}  // namespace engine
