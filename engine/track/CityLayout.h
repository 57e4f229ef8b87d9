// Lays out a city from a seed and a few numbers: a street grid, blocks of buildings, parks, a plaza, ramps and
// furniture.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Random;

// What a piece of the city is made of: each part is drawn in one colour, and the solid parts
// get colliders. The building façades come last, one part per colour of the palette.
enum class CityPart : int {
  Asphalt,
  Sidewalk,
  Grass,
  Paving,
  Ramp,
  Marking,
  Glass,
  Roof,
  Stone,
  Water,
  Trunk,
  Leaves,
  Metal,
  Lamp,
  Wood,
  Facade  // + palette index
};
constexpr int kCityFixedParts = static_cast<int>(CityPart::Facade);
bool citySolid(int part);

// One piece: a shape scaled by size, turned by yaw (radians about +Y) and centred at center.
struct CityPiece {
  enum class Shape {
    Box,    // the unit cube
    Wedge,  // rising along its +Z to a vertical back face
    Quad,   // the top face of the unit cube only (markings lying on the road)
    Crown   // a stretched octahedron (tree crowns)
  };
  Shape shape = Shape::Box;
  int part = 0;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float yaw = 0.0f;
};

struct CityStyle {
  std::uint32_t seed = 1;
  int blocksX = 12;
  int blocksZ = 12;
  float blockSize = 72.0f;    // a block's side, kerb to kerb
  float streetWidth = 16.0f;  // kerb to kerb
  float sidewalk = 4.0f;      // the paved strip inside each block's kerb
  float kerbHeight = 0.15f;
  int minFloors = 2;
  int maxFloors = 16;
  float floorHeight = 3.2f;
  int parks = 4;
  int ramps = 10;
  float margin = 40.0f;  // open ground around the outer streets
  int palette = 8;       // façade colours
};

// A place on a street's centre line and the street's direction there.
struct StreetPose {
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// The city in its own space: +Y up, the street surface at y = 0, the grid centred on the origin.
// Crossings (nodes) are (i, j) with 0 ≤ i ≤ blocksX, 0 ≤ j ≤ blocksZ.
class CityLayout {
 public:
  explicit CityLayout(const CityStyle& style);

  const CityStyle& style() const { return style_; }
  const std::vector<CityPiece>& pieces() const { return pieces_; }
  float pitch() const { return style_.blockSize + style_.streetWidth; }
  // Across the outer kerbs, streets included.
  glm::vec2 extent() const;
  glm::vec3 node(int i, int j) const;
  int buildings() const { return buildings_; }
  int parkBlocks() const { return parkBlocks_; }
  int rampCount() const { return ramps_; }
  // Heights of the buildings' tops, one per building.
  const std::vector<float>& heights() const { return heights_; }

  // Horizontal distance from p to the nearest street centre line.
  float distanceToStreet(const glm::vec3& p) const;
  // On the asphalt: within half a street of a centre line, inside the grid.
  bool onStreet(const glm::vec3& p) const;
  StreetPose nearestStreet(const glm::vec3& p) const;

  // A ride round the streets: from the crossing ahead of `start` (facing `heading`), `crossings`
  // crossings chosen by `rng` (straight on more often than turning, never back), as points in
  // the lane `lane` metres right of the centre line, the corners rounded.
  std::vector<glm::vec3> roamRoute(const glm::vec3& start, const glm::vec3& heading, Random& rng, int crossings,
                                   float lane) const;

 private:
  enum class BlockUse { Buildings, Park, Plaza };
  void build();
  void layStreets();
  void layCrossings(int i, int j);
  void layRamps(Random& rng);
  void layBlock(int i, int j, BlockUse use, Random& rng);
  void layBuildings(const glm::vec2& lo, const glm::vec2& hi, float downtown, Random& rng);
  void layBuilding(const glm::vec2& lo, const glm::vec2& hi, int floors, int look, Random& rng);
  void layPark(const glm::vec2& lo, const glm::vec2& hi, Random& rng);
  void layPlaza(const glm::vec2& lo, const glm::vec2& hi, Random& rng);
  void layFurniture(const glm::vec2& lo, const glm::vec2& hi, Random& rng);
  void layTree(const glm::vec3& base, float height);
  void add(CityPiece::Shape shape, CityPart part, const glm::vec3& center, const glm::vec3& size, float yaw = 0.0f);
  void addPart(CityPiece::Shape shape, int part, const glm::vec3& center, const glm::vec3& size, float yaw);
  float lineX(int i) const;
  float lineZ(int j) const;

  CityStyle style_;
  std::vector<CityPiece> pieces_;
  std::vector<float> heights_;
  int buildings_ = 0;
  int parkBlocks_ = 0;
  int ramps_ = 0;
};

}  // namespace engine
