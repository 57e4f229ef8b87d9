// The derby bot's map of an arena: where a car can drive, the lines it can take and the ways round.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// A grid over the arena's floor, laid once from the arena's static solid colliders. Each cell
// knows the height of what a car would stand on there (the floor, a ramp, the top of a wall);
// a car drives from one cell to the next where the step between them is small (up and down a
// ramp, not onto a wall or a ramp's side). Cells with nothing to stand on (off the edge of a deck)
// and the hazards (crushers, crates, what is tagged as out of the arena) are solid. Cells near a
// solid cell or a step are kept for a car's centre only when nothing better is left.
class ArenaMap {
 public:
  static constexpr float kCell = 1.0f;        // metres a side
  static constexpr float kClearance = 1.6f;   // a car's centre keeps this far from a solid cell
  static constexpr float kHazardRoom = 2.0f;  // crushers keep this much more

  // Lays the map over the arena whose floor lies at floorY (the player's start height).
  void build(const engine::GameObject& arena, float floorY);
  bool empty() const { return cells_.empty(); }

  // A car's centre may stand here (on the floor, clear of everything solid).
  bool open(const glm::vec3& p) const;
  // Something stands here, or there is no floor.
  bool solid(const glm::vec3& p) const { return !empty() && at(p) == Solid; }
  // A car can drive straight from a to b.
  bool clearLine(const glm::vec3& a, const glm::vec3& b) const;
  // The way from a to b over open cells (close cells where nothing else goes), as points to
  // drive through; b is the last one. Empty when b cannot be reached.
  std::vector<glm::vec3> route(const glm::vec3& a, const glm::vec3& b) const;
  // The open cell closest to p (p itself when open, p when no cell is).
  glm::vec3 nearestOpen(const glm::vec3& p) const;

 private:
  enum Cell : std::uint8_t { Open = 0, Close = 1, Solid = 2 };
  static constexpr float kStep = 0.35f;  // metres a car climbs from one cell to the next
  struct Triangle {
    glm::vec3 a, b, c;
  };

  void collect(const engine::GameObject& o, std::vector<Triangle>& surfaces, std::vector<Triangle>& hazards) const;
  void fit(const std::vector<Triangle>& all);
  template <typename Visit>
  void samples(const Triangle& t, Visit visit) const;
  void rasterize(const Triangle& t);
  void markSolid(const Triangle& t, float grow);
  void markCell(float x, float z, float grow);
  void raise(float x, float z, float y);
  void inflate();
  bool step(int from, int to) const;
  int index(int ix, int iz) const { return iz * nx_ + ix; }
  bool cellOf(const glm::vec3& p, int& ix, int& iz) const;
  Cell at(const glm::vec3& p) const;
  glm::vec3 centre(int ix, int iz) const;

  float floorY_ = 0.0f;
  glm::vec2 origin_{0.0f};
  int nx_ = 0, nz_ = 0;
  std::vector<std::uint8_t> cells_;
  std::vector<float> height_;  // of the surface to stand on; below the floor where there is none
};

}  // namespace game
