// The derby bot's arena map: laid from the static colliders, lines of sight and routes round what is solid.
#include "game/modes/derby/ArenaMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/modes/derby/BoxExplosion.h"

namespace game {

namespace {

// Turns an arena's colliders into a flat grid of Open, Close and Solid cells with a height per
// cell, then answers line and route questions on it. build() runs first: collect() gathers
// triangles, fit() sizes the grid, rasterize() and markSolid() fill heights and hazards, and
// inflate() adds the margin along obstacles. The queries only read that result. A wall need not be
// Solid: it raises the height of its cells, and step() refuses the jump between neighbours.
constexpr float kFloorTolerance = 0.4f;  // a level surface this close to the start height is floor
constexpr float kBandHigh = 3.0f;        // a car passes under what is higher than this above the floor
constexpr float kNothing = -1e9f;        // the height of a cell with nothing to stand on
constexpr float kEdgeStep = 0.25f;
constexpr float kCloseCost = 4.0f;  // a step along a wall costs as much as four in the open
constexpr int kMaxCells = 256;      // a side: arenas are smaller than this many cells

// The twelve triangles of a box given by its centre and half sizes in an object's local space.
template <typename Emit>
void boxTriangles(const engine::Transform& t, const glm::vec3& centre, const glm::vec3& half, Emit emit) {
  // Bit 0 of k picks the x side, bit 1 the y side and bit 2 the z side, so corner 5 is +x, -y, +z.
  std::array<glm::vec3, 8> c;
  for (int k = 0; k < 8; ++k)
    c[static_cast<size_t>(k)] = t.transformPoint(
        centre + glm::vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y, (k & 4) ? half.z : -half.z));
  // Corners run round the face, so {0, 1, 3, 2} splits along 0-3 into triangles 0,1,3 and 0,3,2.
  // Winding differs between faces, which is harmless here because fit() and samples() ignore a
  // normal's sign.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    emit(c[static_cast<size_t>(f[0])], c[static_cast<size_t>(f[1])], c[static_cast<size_t>(f[2])]);
    emit(c[static_cast<size_t>(f[0])], c[static_cast<size_t>(f[2])], c[static_cast<size_t>(f[3])]);
  }
}

// Colliders on a rigid body stay off the map: it is laid once per build, and a body that moved
// would leave its cells behind.
bool onBody(const engine::GameObject& o) { return o.getComponentInParent<engine::RigidBody>() != nullptr; }

}  // namespace

// Walks the object tree. An inactive object drops its whole subtree, while an object on a body
// drops only its own colliders; its children are still visited and tested themselves.
void ArenaMap::collect(const engine::GameObject& o, std::vector<Triangle>& surfaces,
                       std::vector<Triangle>& hazards) const {
  if (!o.activeInHierarchy()) return;
  if (!onBody(o)) {
    const engine::Transform& t = o.transform();
    // Crates are passed round (a burst throws the car about), crushers with room to spare, and
    // the ways out of the arena are never driven into.
    const bool crate = o.getComponent<BoxExplosion>() != nullptr;
    const bool hazard = crate || o.compareTag("destructor") || o.compareTag("collider");
    for (engine::Collider* c : o.getComponents<engine::Collider>()) {
      // A trigger counts only on a hazard, and then only as a hazard, since nothing can stand on
      // it. A solid collider on a hazard goes into both lists: it gives height and is marked
      // Solid.
      if (!c->enabled() || (c->isTrigger && !hazard)) continue;
      auto& out = c->isTrigger ? hazards : surfaces;
      auto emit = [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& cc) {
        out.push_back({a, b, cc});
        if (hazard && !c->isTrigger) hazards.push_back({a, b, cc});
      };
      if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        boxTriangles(t, c->center, box->size * 0.5f, emit);
      } else if (auto* mesh = dynamic_cast<engine::MeshCollider*>(c)) {
        const std::vector<glm::vec3> local = mesh->sourceTriangles();
        // Three points make a triangle; an incomplete group at the end is ignored.
        for (size_t k = 0; k + 2 < local.size(); k += 3)
          emit(t.transformPoint(local[k]), t.transformPoint(local[k + 1]), t.transformPoint(local[k + 2]));
      } else if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c)) {
        // A sphere is mapped as the box around it, so it takes a little more room than its round
        // shape.
        boxTriangles(t, c->center, glm::vec3(sphere->radius), emit);
      } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c)) {
        glm::vec3 half(capsule->radius);
        // Half the height already includes the round ends: radius 0.5 and height 2 give 1 along
        // the axis. A height below twice the radius falls back to the radius, as for a sphere.
        half[capsule->direction] = std::max(capsule->radius, capsule->height * 0.5f);
        boxTriangles(t, c->center, half, emit);
      }
    }
  }
  for (const auto& child : o.children()) collect(*child, surfaces, hazards);
}

void ArenaMap::build(const engine::GameObject& arena, float floorY) {
  floorY_ = floorY;
  cells_.clear();
  height_.clear();
  std::vector<Triangle> surfaces, hazards;
  collect(arena, surfaces, hazards);
  fit(surfaces);
  // Without any floor triangle the map stays cleared, with no cells at all.
  if (nx_ <= 0 || nz_ <= 0) return;
  cells_.assign(static_cast<size_t>(nx_ * nz_), Open);
  height_.assign(cells_.size(), kNothing);
  for (const Triangle& t : surfaces) rasterize(t);
  for (const Triangle& t : hazards) markSolid(t, kHazardRoom);
  // rasterize() never stores a height below this limit, so exactly the cells no surface touched
  // become Solid: holes in the floor and the ground outside it.
  for (size_t i = 0; i < cells_.size(); ++i)
    if (height_[i] < floorY_ - kFloorTolerance) cells_[i] = Solid;
  // Has to come last, because it reads both the final heights and the Solid marks.
  inflate();
}

// The grid covers the floor (what is level at the start height) and two cells round it.
void ArenaMap::fit(const std::vector<Triangle>& all) {
  // The bounds start inverted, so lo.x > hi.x further down means that no triangle counted as
  // floor.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const Triangle& t : all) {
    const glm::vec3 n = glm::cross(t.b - t.a, t.c - t.a);
    const float len = glm::length(n);
    // The ratio is the cosine of the tilt; 0.7 lets through slopes up to about 45 degrees.
    // Triangles without area are dropped before the division.
    if (len < 1e-6f || std::abs(n.y) / len < 0.7f) continue;
    const float yLo = std::min({t.a.y, t.b.y, t.c.y}), yHi = std::max({t.a.y, t.b.y, t.c.y});
    // The whole triangle has to lie in the tolerance: with the floor at 0, a ramp from 0 to 0.5
    // does not widen the grid.
    if (yLo < floorY_ - kFloorTolerance || yHi > floorY_ + kFloorTolerance) continue;
    for (const glm::vec3& v : {t.a, t.b, t.c}) {
      lo = glm::min(lo, glm::vec2(v.x, v.z));
      hi = glm::max(hi, glm::vec2(v.x, v.z));
    }
  }
  nx_ = nz_ = 0;
  if (lo.x > hi.x) return;
  origin_ = lo - glm::vec2(2.0f * kCell);
  // The 4 is the two-cell border on both sides: a floor ten cells wide gets 14. At the cap the
  // grid ends early on the high side, and at() reports what lies beyond as Solid.
  nx_ = std::min(kMaxCells, static_cast<int>(std::ceil((hi.x - lo.x) / kCell)) + 4);
  nz_ = std::min(kMaxCells, static_cast<int>(std::ceil((hi.y - lo.y) / kCell)) + 4);
}

// Calls visit(x, z, y) for the points of a triangle the map looks at: seen from above, the cell
// centres it covers (with its height there), and points along its edges, so that walls thinner
// than a cell are not missed between two centres.
template <typename Visit>
void ArenaMap::samples(const Triangle& t, Visit visit) const {
  const glm::vec3 n = glm::cross(t.b - t.a, t.c - t.a);
  // Seen from above an upright triangle has no area, and d below, equal in size to n.y, would be
  // zero. Such a wall is sampled along its edges only.
  if (std::abs(n.y) > 1e-6f) {
    int x0, z0, x1, z1;
    // The return value is not needed: indices off the grid are clamped in the loops.
    cellOf(glm::min(glm::min(t.a, t.b), t.c), x0, z0);
    cellOf(glm::max(glm::max(t.a, t.b), t.c), x1, z1);
    const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
    for (int iz = std::max(z0, 0); iz <= std::min(z1, nz_ - 1); ++iz)
      for (int ix = std::max(x0, 0); ix <= std::min(x1, nx_ - 1); ++ix) {
        const glm::vec3 p = centre(ix, iz);
        const float w0 = ((t.b.z - t.c.z) * (p.x - t.c.x) + (t.c.x - t.b.x) * (p.z - t.c.z)) / d;
        const float w1 = ((t.c.z - t.a.z) * (p.x - t.c.x) + (t.a.x - t.c.x) * (p.z - t.c.z)) / d;
        const float w2 = 1.0f - w0 - w1;
        // The weights belong to a, b and c, and a negative one means the centre is outside.
        // Weights 0.5, 0.25, 0.25 on heights 0, 1, 1 give a height of 0.5.
        if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f) visit(p.x, p.z, w0 * t.a.y + w1 * t.b.y + w2 * t.c.y);
      }
  }
  const std::array<std::pair<glm::vec3, glm::vec3>, 3> edges{{{t.a, t.b}, {t.b, t.c}, {t.c, t.a}}};
  for (const auto& [from, to] : edges) {
    // An edge of length 1 gives 4 steps and 5 points. Rounding down can stretch the spacing to
    // just under 0.5, and a shorter edge still gets both its ends.
    const int steps = std::max(1, static_cast<int>(glm::distance(from, to) / kEdgeStep));
    for (int s = 0; s <= steps; ++s) {
      const glm::vec3 p = glm::mix(from, to, static_cast<float>(s) / static_cast<float>(steps));
      visit(p.x, p.z, p.y);
    }
  }
}

void ArenaMap::rasterize(const Triangle& t) {
  samples(t, [this](float x, float z, float y) {
    // With the floor at 0 this keeps heights from -0.4 to 3. A roof at 5 is left out, so the cell
    // below it keeps the height of its floor.
    if (y >= floorY_ - kFloorTolerance && y <= floorY_ + kBandHigh) raise(x, z, y);
  });
}

void ArenaMap::markSolid(const Triangle& t, float grow) {
  samples(t, [this, grow](float x, float z, float y) {
    if (y >= floorY_ - kFloorTolerance && y <= floorY_ + kBandHigh) markCell(x, z, grow);
  });
}

void ArenaMap::raise(float x, float z, float y) {
  int ix, iz;
  if (!cellOf(glm::vec3(x, 0.0f, z), ix, iz)) return;
  float& h = height_[static_cast<size_t>(index(ix, iz))];
  // The highest surface in the band wins, so the order of the triangles does not matter.
  h = std::max(h, y);
}

void ArenaMap::markCell(float x, float z, float grow) {
  const int reach = static_cast<int>(std::ceil(grow / kCell));
  int cx, cz;
  cellOf(glm::vec3(x, 0.0f, z), cx, cz);
  for (int iz = cz - reach; iz <= cz + reach; ++iz)
    for (int ix = cx - reach; ix <= cx + reach; ++ix) {
      if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_) continue;
      const glm::vec3 c = centre(ix, iz);
      // Distance runs from the sampled point to the cell's centre. With grow 0 the test is
      // skipped, as it would reject the point's own cell unless the point lay exactly on the
      // centre.
      if (reach > 0 && glm::length(glm::vec2(c.x - x, c.z - z)) > grow) continue;
      cells_[static_cast<size_t>(index(ix, iz))] = Solid;
    }
}

// Works the same up and down. Two cells without any surface have equal heights and pass, so only
// their Solid mark keeps them shut.
bool ArenaMap::step(int from, int to) const {
  return std::abs(height_[static_cast<size_t>(from)] - height_[static_cast<size_t>(to)]) <= kStep;
}

// Cells near a solid cell or near a step too high to climb are close: a car's centre keeps off them.
void ArenaMap::inflate() {
  const int reach = static_cast<int>(std::ceil(kClearance / kCell));
  std::vector<std::uint8_t> out = cells_;
  for (int iz = 0; iz < nz_; ++iz)
    for (int ix = 0; ix < nx_; ++ix) {
      const int i = index(ix, iz);
      // Both sides of a high step count as edges, so the margin grows to either side of a wall
      // that is not Solid itself.
      bool edge = cells_[static_cast<size_t>(i)] == Solid;
      for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int x = ix + dx, z = iz + dz;
        if (x < 0 || z < 0 || x >= nx_ || z >= nz_ || !step(i, index(x, z))) edge = true;  // the map's edge too
      }
      if (!edge) continue;
      for (int dz = -reach; dz <= reach; ++dz)
        for (int dx = -reach; dx <= reach; ++dx) {
          const int x = ix + dx, z = iz + dz;
          if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
          if (std::hypot(static_cast<float>(dx), static_cast<float>(dz)) * kCell > kClearance) continue;
          std::uint8_t& c = out[static_cast<size_t>(index(x, z))];
          // Only Open changes, so Solid cells survive the margin.
          if (c == Open) c = Close;
        }
    }
  cells_ = std::move(out);
}

bool ArenaMap::cellOf(const glm::vec3& p, int& ix, int& iz) const {
  // floor() and not a plain cast: -0.3 has to become -1, while a cast would give 0 and count as
  // inside. The indices are filled in even when the result is false, and markCell(), nearestOpen()
  // and route() use them.
  ix = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
  iz = static_cast<int>(std::floor((p.z - origin_.y) / kCell));
  return ix >= 0 && iz >= 0 && ix < nx_ && iz < nz_;
}

glm::vec3 ArenaMap::centre(int ix, int iz) const {
  return glm::vec3(origin_.x + (static_cast<float>(ix) + 0.5f) * kCell, floorY_,
                   origin_.y + (static_cast<float>(iz) + 0.5f) * kCell);
}

ArenaMap::Cell ArenaMap::at(const glm::vec3& p) const {
  int ix, iz;
  if (!cellOf(p, ix, iz)) return Solid;
  return static_cast<Cell>(cells_[static_cast<size_t>(index(ix, iz))]);
}

// Close is not open here. An empty map has no open point, although clearLine() lets every line
// through on one.
bool ArenaMap::open(const glm::vec3& p) const { return !empty() && at(p) == Open; }

bool ArenaMap::clearLine(const glm::vec3& a, const glm::vec3& b) const {
  if (empty()) return true;
  const float length = glm::length(glm::vec2(b.x - a.x, b.z - a.z));
  // Samples lie at least half a cell apart on longer lines: three cells of length give 6 steps and
  // 7 samples.
  const int steps = std::max(1, static_cast<int>(length / (kCell * 0.5f)));
  int last = -1;
  for (int s = 0; s <= steps; ++s) {
    const float f = static_cast<float>(s) / static_cast<float>(steps);
    int ix, iz;
    if (!cellOf(glm::mix(a, b, f), ix, iz)) return false;
    const int i = index(ix, iz);
    const std::uint8_t c = cells_[static_cast<size_t>(i)];
    // Close to a wall is fine where the line starts or ends there: a car beside one must get away.
    const float fromEnds = std::min(f, 1.0f - f) * length;
    // Solid blocks anywhere, even at the ends. On a line of length 10 the sample at f = 0.3 is 3
    // from the nearer end, so Close blocks there only if 3 exceeds kClearance + 0.5.
    if (c == Solid || (c == Close && fromEnds > kClearance + 0.5f)) return false;
    if (last >= 0 && last != i && !step(last, i)) return false;
    last = i;
  }
  return true;
}

glm::vec3 ArenaMap::nearestOpen(const glm::vec3& p) const {
  int cx, cz;
  if (empty() || (cellOf(p, cx, cz) && cells_[static_cast<size_t>(index(cx, cz))] == Open)) return p;
  // Searches square rings outwards and stops at the first ring with an Open cell, taking the
  // nearest within it. A corner of ring 3, about 4.2 cells away, thus wins over a cell straight
  // ahead in ring 4. If no ring has one, p comes back unchanged.
  for (int r = 1; r < std::max(nx_, nz_); ++r) {
    float best = 1e30f;
    glm::vec3 found = p;
    for (int iz = cz - r; iz <= cz + r; ++iz)
      for (int ix = cx - r; ix <= cx + r; ++ix) {
        if (std::max(std::abs(ix - cx), std::abs(iz - cz)) != r) continue;
        if (ix < 0 || iz < 0 || ix >= nx_ || iz >= nz_ || cells_[static_cast<size_t>(index(ix, iz))] != Open) continue;
        const glm::vec3 c = centre(ix, iz);
        const float d = glm::length(glm::vec2(c.x - p.x, c.z - p.z));
        if (d < best) best = d, found = glm::vec3(c.x, p.y, c.z);
      }
    if (best < 1e30f) return found;
  }
  return p;
}

// A* search over the eight neighbours of a cell, then a shortening pass. An empty result means
// there is no way; without a map the answer is simply b.
std::vector<glm::vec3> ArenaMap::route(const glm::vec3& a, const glm::vec3& b) const {
  if (empty()) return {b};
  int sx, sz, gx, gz;
  cellOf(a, sx, sz);
  sx = std::clamp(sx, 0, nx_ - 1), sz = std::clamp(sz, 0, nz_ - 1);
  const glm::vec3 goal = at(b) == Solid ? nearestOpen(b) : b;
  cellOf(goal, gx, gz);
  gx = std::clamp(gx, 0, nx_ - 1), gz = std::clamp(gz, 0, nz_ - 1);
  const int start = index(sx, sz), target = index(gx, gz);
  std::vector<float> cost(cells_.size(), 1e30f);
  std::vector<int> from(cells_.size(), -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
  auto guess = [&](int i) {
    const float dx = static_cast<float>(std::abs(i % nx_ - gx)), dz = static_cast<float>(std::abs(i / nx_ - gz));
    // Cost over open ground: 5 cells by 2 gives 5 + 0.83 = 5.83. It never exceeds the real cost,
    // so the route is the cheapest one once the target is taken from the queue.
    return std::max(dx, dz) + 0.41421f * std::min(dx, dz);
  };
  cost[static_cast<size_t>(start)] = 0.0f;
  frontier.push({guess(start), start});
  while (!frontier.empty()) {
    const auto [f, i] = frontier.top();
    frontier.pop();
    if (i == target) break;
    const float here = cost[static_cast<size_t>(i)];
    // An improved cell is pushed again and its old entry stays queued with a higher total; the
    // small margin absorbs float rounding.
    if (f - guess(i) > here + 1e-4f) continue;  // a stale entry
    const int ix = i % nx_, iz = i / nx_;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = ix + dx, z = iz + dz;
        if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
        const int j = index(x, z);
        const std::uint8_t c = cells_[static_cast<size_t>(j)];
        // A Solid target may still be entered, for the case where nearestOpen() found nothing
        // better; the height test below is skipped for it too.
        if (c == Solid && j != target) continue;
        if (c != Solid && !step(i, j)) continue;
        // No cutting a corner between two solid cells.
        if (dx != 0 && dz != 0 &&
            (cells_[static_cast<size_t>(index(ix + dx, iz))] == Solid ||
             cells_[static_cast<size_t>(index(ix, iz + dz))] == Solid))
          continue;
        // The cell being entered sets the price: a diagonal step into a Close cell costs 1.41421 *
        // 4, about 5.66.
        const float step = (dx != 0 && dz != 0 ? 1.41421f : 1.0f) * (c == Open ? 1.0f : kCloseCost);
        if (here + step < cost[static_cast<size_t>(j)]) {
          cost[static_cast<size_t>(j)] = here + step;
          from[static_cast<size_t>(j)] = i;
          frontier.push({here + step + guess(j), j});
        }
      }
  }
  if (target != start && from[static_cast<size_t>(target)] < 0) return {};
  std::vector<glm::vec3> cellsOnWay;
  // Follows the links back from the target, hence the reversal. The start cell is left out because
  // a itself is the first corner.
  for (int i = target; i != start && i >= 0; i = from[static_cast<size_t>(i)])
    cellsOnWay.push_back(centre(i % nx_, i / nx_));
  std::reverse(cellsOnWay.begin(), cellsOnWay.end());
  // Only the turning points: from each point on, the farthest one still in a straight line.
  std::vector<glm::vec3> way;
  glm::vec3 corner = a;
  size_t k = 0;
  while (k < cellsOnWay.size()) {
    // Takes at least one cell per round, even one clearLine() rejects, so the loop ends. With six
    // cells and a clear view up to index 3, cell 3 becomes a corner and the search goes on from 4.
    size_t far = k;
    for (size_t j = k + 1; j < cellsOnWay.size() && clearLine(corner, cellsOnWay[j]); ++j) far = j;
    corner = cellsOnWay[far];
    way.push_back(glm::vec3(corner.x, a.y, corner.z));
    k = far + 1;
  }
  // A last corner within a cell of b is replaced by b, otherwise b is added. The route ends at b
  // itself, even when the search aimed at an open cell near it.
  if (way.empty() || glm::distance(way.back(), b) > kCell)
    way.push_back(b);
  else
    way.back() = b;
  return way;
}

}  // namespace game
