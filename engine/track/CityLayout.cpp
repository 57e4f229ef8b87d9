// City layout: streets and crossings, building lots, parks and the plaza, ramps, furniture, and routes round the grid.
#include "engine/track/CityLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

namespace {

// Generates a city on a square grid as a flat list of boxes, wedges, quads and crowns, centred on
// the origin with the street surface at height 0. The constructor clamps the style and builds
// everything: streets first, then each block with its contents and street furniture, then ramps.
// One generator seeded from the style is passed through these steps, so the order and number of
// draws decide the result, and an extra draw changes all that follows for the same seed.
// Afterwards the same grid lines serve as a street graph for nearest-street queries and for random
// rides.
constexpr float kPi = 3.14159265f;
constexpr float kMarkingLift = 0.01f;  // markings lie just above the asphalt
constexpr float kRampLength = 7.0f;    // each slope of a street ramp
constexpr float kRampTop = 3.0f;       // its flat top
constexpr float kRampRise = 1.0f;
constexpr float kRampWidth = 4.5f;
constexpr float kCornerRadius = 7.0f;  // a route's rounded turns
constexpr float kLampSpacing = 24.0f;

// The right-hand side for someone travelling along d with y up: facing +z it is +x, facing +x it
// is -z. Lanes, ramps and routes all rely on this one rule.
glm::vec3 rightOf(const glm::vec3& d) { return {d.z, 0.0f, -d.x}; }
// The turn about y that brings +z onto d: 0 for +z, a quarter turn for +x.
float yawOf(const glm::vec3& d) { return std::atan2(d.x, d.z); }

// An axis direction: 0 +x, 1 +z, 2 -x, 3 -z.
glm::vec3 axisDirection(int a) {
  static const glm::vec3 kDirs[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  // Masking wraps the number round, so direction + 1 or + 3 can be passed without a check: 4
  // becomes 0.
  return kDirs[a & 3];
}

// Snaps to the stronger axis. Equal parts count as x, and a zero vector gives 0 (+x).
int axisOf(const glm::vec3& d) {
  if (std::abs(d.x) >= std::abs(d.z)) return d.x >= 0.0f ? 0 : 2;
  return d.z >= 0.0f ? 1 : 3;
}

}  // namespace

bool citySolid(int part) {
  // Numbers above the fixed parts are façade colours; the min makes each of them count as Facade.
  switch (static_cast<CityPart>(std::min(part, kCityFixedParts))) {
    case CityPart::Asphalt:
    case CityPart::Sidewalk:
    case CityPart::Grass:
    case CityPart::Paving:
    case CityPart::Ramp:
    case CityPart::Facade:
      return true;
    default:
      return false;
  }
}

namespace {
// Scene values out of range (or not finite) are held to what a city can be built from.
float sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
}  // namespace

CityLayout::CityLayout(const CityStyle& style) : style_(style) {
  // A default style supplies the fallback for values that are not finite.
  const CityStyle d;
  style_.blocksX = std::clamp(style_.blocksX, 1, 40);
  style_.blocksZ = std::clamp(style_.blocksZ, 1, 40);
  style_.sidewalk = sane(style_.sidewalk, 1.0f, 10.0f, d.sidewalk);
  // Depends on the sidewalk, which therefore has to be clamped first. A sidewalk of 4 asks for a
  // block of at least 28, leaving room inside the pavement.
  style_.blockSize = sane(style_.blockSize, 4.0f * style_.sidewalk + 12.0f, 300.0f, d.blockSize);
  style_.streetWidth = sane(style_.streetWidth, 8.0f, 40.0f, d.streetWidth);
  style_.kerbHeight = sane(style_.kerbHeight, 0.0f, 0.5f, d.kerbHeight);
  style_.floorHeight = sane(style_.floorHeight, 2.0f, 6.0f, d.floorHeight);
  style_.margin = sane(style_.margin, 0.0f, 500.0f, d.margin);
  style_.minFloors = std::clamp(style_.minFloors, 1, 60);
  // The lower bound is the clamped minFloors, so a minimum of 5 with a maximum of 3 becomes 5 and
  // 5, and the span between them is never negative.
  style_.maxFloors = std::clamp(style_.maxFloors, style_.minFloors, 60);
  style_.parks = std::clamp(style_.parks, 0, style_.blocksX * style_.blocksZ);
  style_.ramps = std::clamp(style_.ramps, 0, 200);
  style_.palette = std::clamp(style_.palette, 1, 64);
  build();
}

float CityLayout::lineX(int i) const {
  return (static_cast<float>(i) - 0.5f * static_cast<float>(style_.blocksX)) * pitch();
}
float CityLayout::lineZ(int j) const {
  return (static_cast<float>(j) - 0.5f * static_cast<float>(style_.blocksZ)) * pitch();
}

glm::vec3 CityLayout::node(int i, int j) const { return {lineX(i), 0.0f, lineZ(j)}; }

// The outermost lines are street centres, so half a street sticks out beyond them on either side,
// which adds one full width.
glm::vec2 CityLayout::extent() const {
  return {static_cast<float>(style_.blocksX) * pitch() + style_.streetWidth,
          static_cast<float>(style_.blocksZ) * pitch() + style_.streetWidth};
}

// Takes a plain number because façade colours lie beyond the named parts; add() is the form for a
// named one.
void CityLayout::addPart(CityPiece::Shape shape, int part, const glm::vec3& center, const glm::vec3& size, float yaw) {
  pieces_.push_back({shape, part, center, size, yaw});
}

void CityLayout::add(CityPiece::Shape shape, CityPart part, const glm::vec3& center, const glm::vec3& size, float yaw) {
  addPart(shape, static_cast<int>(part), center, size, yaw);
}

// --- Building the city ----------------------------------------------------------------------------

void CityLayout::build() {
  // All draws of the build come from this one generator, in a fixed order: parks, blocks row by
  // row, ramps. The same style gives the same city.
  Random rng(style_.seed);
  // Only an estimate to save reallocations; the list may still grow past it.
  pieces_.reserve(static_cast<size_t>(style_.blocksX * style_.blocksZ) * 160);
  layStreets();
  // The plaza takes the middle block; parks are drawn from the others, away from the plaza.
  const int midI = style_.blocksX / 2, midJ = style_.blocksZ / 2;
  std::vector<BlockUse> use(static_cast<size_t>(style_.blocksX * style_.blocksZ), BlockUse::Buildings);
  auto at = [&](int i, int j) -> BlockUse& { return use[static_cast<size_t>(j * style_.blocksX + i)]; };
  at(midI, midJ) = BlockUse::Plaza;
  // Draws that hit a taken block or the surroundings of the plaza are thrown away, so the 200
  // tries keep the loop finite. A small grid can end up with fewer parks than asked: with 3 by 3
  // blocks each one touches the plaza and none is placed.
  for (int tries = 0, placed = 0; placed < style_.parks && tries < 200; ++tries) {
    const int i = rng.range(0, style_.blocksX), j = rng.range(0, style_.blocksZ);
    if (at(i, j) != BlockUse::Buildings || (std::abs(i - midI) <= 1 && std::abs(j - midJ) <= 1)) continue;
    at(i, j) = BlockUse::Park;
    ++placed;
  }
  for (int j = 0; j < style_.blocksZ; ++j)
    for (int i = 0; i < style_.blocksX; ++i) layBlock(i, j, at(i, j), rng);
  layRamps(rng);
}

void CityLayout::layStreets() {
  const glm::vec2 e = extent();
  // One slab of asphalt under the whole grid (its top is the street surface), grass round it,
  // and the sea below the edge of the world.
  add(CityPiece::Shape::Box, CityPart::Asphalt, {0.0f, -0.5f, 0.0f}, {e.x, 1.0f, e.y});
  const float m = style_.margin;
  // The two strips along x are longer by the margin at both ends and so fill the corners; the two
  // along z only span the city, so the four meet without overlapping.
  add(CityPiece::Shape::Box, CityPart::Grass, {0.0f, -0.5f, 0.5f * (e.y + m)}, {e.x + 2.0f * m, 1.0f, m});
  add(CityPiece::Shape::Box, CityPart::Grass, {0.0f, -0.5f, -0.5f * (e.y + m)}, {e.x + 2.0f * m, 1.0f, m});
  add(CityPiece::Shape::Box, CityPart::Grass, {0.5f * (e.x + m), -0.5f, 0.0f}, {m, 1.0f, e.y});
  add(CityPiece::Shape::Box, CityPart::Grass, {-0.5f * (e.x + m), -0.5f, 0.0f}, {m, 1.0f, e.y});
  add(CityPiece::Shape::Quad, CityPart::Water, {0.0f, -6.0f, 0.0f}, {e.x * 6.0f, 0.0f, e.y * 6.0f});

  const float half = 0.5f * style_.streetWidth;
  for (int j = 0; j <= style_.blocksZ; ++j)
    for (int i = 0; i <= style_.blocksX; ++i) layCrossings(i, j);
  // Dashed centre lines between the crossings.
  for (int j = 0; j <= style_.blocksZ; ++j)
    for (int i = 0; i <= style_.blocksX; ++i) {
      const glm::vec3 n = node(i, j);
      // Dashes are 3 long with gaps of 4 and stay 6 clear of each crossing's square, beyond the
      // zebra stripes. In a street 16 wide the first dash runs from 14 to 17 from the node.
      for (float s = half + 6.0f; s < pitch() - half - 6.0f; s += 7.0f) {
        // Each node only marks the streets toward +x and +z, so each stretch is drawn once; the
        // last line has no further stretch.
        if (i < style_.blocksX)
          add(CityPiece::Shape::Quad, CityPart::Marking, n + glm::vec3(s + 1.5f, kMarkingLift, 0.0f),
              {3.0f, 0.02f, 0.2f});
        if (j < style_.blocksZ)
          add(CityPiece::Shape::Quad, CityPart::Marking, n + glm::vec3(0.0f, kMarkingLift, s + 1.5f),
              {0.2f, 0.02f, 3.0f});
      }
    }
}

// Zebra crossings on every street that leaves the crossing, just outside its square.
void CityLayout::layCrossings(int i, int j) {
  const glm::vec3 n = node(i, j);
  const float half = 0.5f * style_.streetWidth;
  for (int a = 0; a < 4; ++a) {
    const glm::vec3 d = axisDirection(a);
    const int ni = i + static_cast<int>(d.x), nj = j + static_cast<int>(d.z);
    // No street leads off the grid, so nodes on the edge get stripes on fewer sides.
    if (ni < 0 || nj < 0 || ni > style_.blocksX || nj > style_.blocksZ) continue;
    const glm::vec3 across = rightOf(d);
    const glm::vec3 mid = n + d * (half + 2.3f);
    // Stripes are 0.6 wide and placed every 1.3 across the street, staying 1.2 off the kerb at the
    // centre. A street 16 wide gets 11, from -6.8 to 6.8 at most.
    for (float t = -half + 1.2f; t <= half - 1.2f; t += 1.3f) {
      const glm::vec3 c = mid + across * t + glm::vec3(0.0f, kMarkingLift, 0.0f);
      // Quads here are not turned; the longer side is put on x or z to follow the street. Even
      // directions run along x.
      const glm::vec3 size = a % 2 == 0 ? glm::vec3(3.0f, 0.02f, 0.6f) : glm::vec3(0.6f, 0.02f, 3.0f);
      add(CityPiece::Shape::Quad, CityPart::Marking, c, size);
    }
  }
}

// Humps in the right-hand lane of a few streets: a slope up, a flat top and a slope down.
void CityLayout::layRamps(Random& rng) {
  std::vector<int> used;
  const float lane = 0.25f * style_.streetWidth;
  // A draw that hits a used stretch counts as a try, so a city with few streets may get fewer
  // ramps than asked instead of looping forever.
  for (int tries = 0; ramps_ < style_.ramps && tries < 400; ++tries) {
    const bool alongX = rng.value() < 0.5f;
    // Along x there are blocksX stretches on blocksZ + 1 lines; along z it is the other way round,
    // hence the extra 1 on the opposite axis.
    const int i = rng.range(0, style_.blocksX + (alongX ? 0 : 1));
    const int j = rng.range(0, style_.blocksZ + (alongX ? 1 : 0));
    // A number unique to each stretch. With 12 blocks along x, i = 3, j = 2 and a stretch along x
    // it is (2 * 13 + 3) * 2 + 1 = 59; the one along z from the same node is 58.
    const int key = (j * (style_.blocksX + 1) + i) * 2 + (alongX ? 1 : 0);
    if (std::find(used.begin(), used.end(), key) != used.end()) continue;
    used.push_back(key);
    const glm::vec3 d = alongX ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    // Halfway between two nodes and a quarter of the street's width to the right of the centre
    // line, the middle of the right-hand half.
    const glm::vec3 c = node(i, j) + d * (0.5f * pitch()) + rightOf(d) * lane;
    const float yaw = yawOf(d);
    // Half the flat top plus half a slope, 5 here: the slopes cover 1.5 to 8.5 on either side of
    // the centre and meet the top without a gap.
    const float slopeAt = 0.5f * (kRampTop + kRampLength);
    const glm::vec3 lift(0.0f, 0.5f * kRampRise, 0.0f);
    add(CityPiece::Shape::Wedge, CityPart::Ramp, c - d * slopeAt + lift, {kRampWidth, kRampRise, kRampLength}, yaw);
    add(CityPiece::Shape::Box, CityPart::Ramp, c + lift, {kRampWidth, kRampRise, kRampTop}, yaw);
    // The same wedge after half a turn, so its high end also faces the flat top.
    add(CityPiece::Shape::Wedge, CityPart::Ramp, c + d * slopeAt + lift, {kRampWidth, kRampRise, kRampLength},
        yaw + kPi);
    ++ramps_;
  }
}

void CityLayout::layBlock(int i, int j, BlockUse use, Random& rng) {
  const float half = 0.5f * style_.streetWidth;
  // The street lines are centre lines, so half a street is taken off each side to reach the kerb.
  const glm::vec2 lo(lineX(i) + half, lineZ(j) + half), hi(lineX(i + 1) - half, lineZ(j + 1) - half);
  const float k = style_.kerbHeight;
  const glm::vec2 mid = 0.5f * (lo + hi), size = hi - lo;
  add(CityPiece::Shape::Box, CityPart::Sidewalk, {mid.x, 0.5f * k, mid.y}, {size.x, k, size.y});
  const glm::vec2 inLo = lo + glm::vec2(style_.sidewalk), inHi = hi - glm::vec2(style_.sidewalk);
  // Downtown (1) in the middle of the grid, the outskirts (0) at its edge.
  const glm::vec2 e = 0.5f * extent();
  // The larger of the two relative distances counts, so the value falls off in squares round the
  // centre. A block at half the way out on x and a fifth on z gets 1 - 0.5 = 0.5.
  const float downtown = 1.0f - std::clamp(std::max(std::abs(mid.x) / e.x, std::abs(mid.y) / e.y), 0.0f, 1.0f);
  switch (use) {
    case BlockUse::Buildings:
      layBuildings(inLo, inHi, downtown, rng);
      break;
    case BlockUse::Park:
      layPark(inLo, inHi, rng);
      ++parkBlocks_;
      break;
    case BlockUse::Plaza:
      layPlaza(inLo, inHi, rng);
      break;
  }
  // Gets the outer bounds, not the inner ones, because the furniture stands on the sidewalk.
  layFurniture(lo, hi, rng);
}

void CityLayout::layBuildings(const glm::vec2& lo, const glm::vec2& hi, float downtown, Random& rng) {
  // Repeated entries are weights: half of the draws give 2, a third give 3 and a sixth give 1,
  // separately for columns and rows.
  static const int kSplits[] = {1, 2, 2, 2, 3, 3};
  const int cols = kSplits[rng.range(0, 6)], rows = kSplits[rng.range(0, 6)];
  const float alley = 3.0f;
  // The alleys lie only between lots, one fewer than the lots. An inner width of 64 in 3 columns
  // leaves (64 - 6) / 3 = 19.3 for each.
  const glm::vec2 lot((hi.x - lo.x - alley * static_cast<float>(cols - 1)) / static_cast<float>(cols),
                      (hi.y - lo.y - alley * static_cast<float>(rows - 1)) / static_cast<float>(rows));
  const float span = static_cast<float>(style_.maxFloors - style_.minFloors);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const glm::vec2 a =
          lo + glm::vec2(static_cast<float>(c) * (lot.x + alley), static_cast<float>(r) * (lot.y + alley));
      if (rng.value() < 0.08f) {  // an open lot: a small paved yard with a tree
        const glm::vec2 m = a + 0.5f * lot;
        add(CityPiece::Shape::Quad, CityPart::Paving, {m.x, style_.kerbHeight + 0.01f, m.y}, {lot.x, 0.02f, lot.y});
        layTree({m.x, style_.kerbHeight, m.y}, 6.0f + 3.0f * rng.value());
        // Skips the building's draws as well, so an open lot shifts the random sequence for the
        // lots after it.
        continue;
      }
      // Each building stands back 0.5 to 3 from its lot's edges, the same amount on opposite
      // sides.
      const glm::vec2 inset(0.5f + 2.5f * rng.value(), 0.5f + 2.5f * rng.value());
      // The power favours low buildings, and the factor runs from 0.3 at the edge to 1 in the
      // centre. For 2 to 16 floors and a draw of 0.5, the power gives 0.38: 7 floors in the centre
      // but 4 at the edge.
      const float shape = std::pow(rng.value(), 1.4f) * (0.3f + 0.7f * downtown);
      int floors = style_.minFloors + static_cast<int>(std::round(span * shape));
      // The second draw is made only when downtown is above 0.55. A tower is the one case that
      // exceeds maxFloors, by at least 4.
      if (downtown > 0.55f && rng.value() < 0.12f) floors = style_.maxFloors + rng.range(4, 16);  // a landmark tower
      layBuilding(a + inset, a + lot - inset, floors, rng.range(0, style_.palette), rng);
    }
}

void CityLayout::layBuilding(const glm::vec2& lo, const glm::vec2& hi, int floors, int look, Random& rng) {
  const float fh = style_.floorHeight;
  const int facade = kCityFixedParts + look;
  const int windows = rng.range(0, 3);  // 0 bands, 1 columns, 2 a glass tower with stone bands
  float base = style_.kerbHeight;
  glm::vec2 a = lo, b = hi;
  int left = floors;
  // Tall buildings may step back once, up to two times.
  for (int section = 0; section < 3 && left > 0; ++section) {
    int here = left;
    // A step back takes 50 to 80% of the remaining floors, and is only tried from 10 floors up.
    // With 20 floors and a draw of 0.5 the first section takes 13; the remaining 7 are too few to
    // split and form the second. The third section takes whatever is left, so the loop always uses
    // up all floors.
    if (section < 2 && left >= 10 && rng.value() < 0.55f)
      here = std::max(4, static_cast<int>(left * (0.5f + 0.3f * rng.value())));
    const glm::vec2 m = 0.5f * (a + b), s = b - a;
    const float h = static_cast<float>(here) * fh;
    const glm::vec3 center(m.x, base + 0.5f * h, m.y);
    // For the glass tower the roles swap: the body is glass and the thin bands added below carry
    // the façade colour.
    addPart(CityPiece::Shape::Box, windows == 2 ? static_cast<int>(CityPart::Glass) : facade, center, {s.x, h, s.y},
            0.0f);
    if (windows == 0) {
      // One band per floor, wider than the body by 0.08 on each side so that it shows in front of
      // the wall. The ground floor of the first section gets a taller one, like a shop front.
      for (int f = 0; f < here; ++f)
        add(CityPiece::Shape::Box, CityPart::Glass, {m.x, base + (static_cast<float>(f) + 0.55f) * fh, m.y},
            {s.x + 0.16f, (f == 0 && section == 0 ? 0.6f : 0.42f) * fh, s.y + 0.16f});
    } else if (windows == 1) {
      // About one column for each 3.6 of wall, but at least one. A side of 20 gets 5 columns,
      // spaced 4 apart and 1.8 wide.
      const int nx = std::max(1, static_cast<int>(s.x / 3.6f)), nz = std::max(1, static_cast<int>(s.y / 3.6f));
      const float top = base + h - 0.6f * fh, bottom = base + 0.5f * fh;
      const float ch = top - bottom, cy = 0.5f * (top + bottom);
      for (int c = 0; c < nx; ++c) {
        const float x = a.x + (static_cast<float>(c) + 0.5f) * s.x / static_cast<float>(nx);
        // The box runs right through the building and sticks out at both ends, so one piece makes
        // the window columns of two opposite sides.
        add(CityPiece::Shape::Box, CityPart::Glass, {x, cy, m.y},
            {0.45f * s.x / static_cast<float>(nx), ch, s.y + 0.16f});
      }
      for (int c = 0; c < nz; ++c) {
        const float z = a.y + (static_cast<float>(c) + 0.5f) * s.y / static_cast<float>(nz);
        add(CityPiece::Shape::Box, CityPart::Glass, {m.x, cy, z},
            {s.x + 0.16f, ch, 0.45f * s.y / static_cast<float>(nz)});
      }
    } else {
      // A band at every second floor line, starting above the second floor so that none lies at
      // the foot of the section.
      for (int f = 2; f < here; f += 2)
        addPart(CityPiece::Shape::Box, facade, {m.x, base + static_cast<float>(f) * fh, m.y},
                {s.x + 0.14f, 0.35f, s.y + 0.14f}, 0.0f);
    }
    base += h;
    // Half a unit thick and resting on the walls, so its top is at base + 0.5; the next section
    // and the machine room both start from there.
    add(CityPiece::Shape::Box, CityPart::Roof, {m.x, base + 0.25f, m.y}, {s.x + 0.3f, 0.5f, s.y + 0.3f});
    left -= here;
    if (left > 0) {
      // Taken off each side: a width of 20 with a shrink of 0.2 loses 4 left and right and leaves
      // 12. s was measured before, so both corners move by the same amount.
      const float shrink = 0.14f + 0.12f * rng.value();
      a += s * shrink;
      b -= s * shrink;
      base += 0.5f;
    }
  }
  // A machine room on most roofs breaks the flat tops.
  const glm::vec2 m = 0.5f * (a + b), s = b - a;
  if (rng.value() < 0.7f) {
    const glm::vec2 box = s * (0.2f + 0.2f * rng.value());
    // The offset is at most 0.4 of the free space either way, and 0.5 would reach the edge, so the
    // room stays on the roof.
    const glm::vec2 at = m + (s - box) * (glm::vec2(rng.value(), rng.value()) - 0.5f) * 0.8f;
    add(CityPiece::Shape::Box, CityPart::Stone, {at.x, base + 0.5f + 1.2f, at.y}, {box.x, 2.4f, box.y});
  }
  // The top of the walls of the last section, counted from the street and so including the kerb;
  // the roof slab and machine room are left out.
  heights_.push_back(base);
  ++buildings_;
}

// The trunk reaches 0.4 of the height and the leaves begin at about 0.3, so they overlap and no
// gap shows. A tree of height 10 has leaves from 2.95 to 9.45.
void CityLayout::layTree(const glm::vec3& base, float height) {
  add(CityPiece::Shape::Box, CityPart::Trunk, base + glm::vec3(0.0f, 0.2f * height, 0.0f),
      {0.35f, 0.4f * height, 0.35f});
  add(CityPiece::Shape::Crown, CityPart::Leaves, base + glm::vec3(0.0f, 0.62f * height, 0.0f),
      {0.55f * height, 0.65f * height, 0.55f * height});
}

void CityLayout::layPark(const glm::vec2& lo, const glm::vec2& hi, Random& rng) {
  const float k = style_.kerbHeight;
  const glm::vec2 m = 0.5f * (lo + hi), s = hi - lo;
  // Grass, paths and pond lie at 0.06, 0.07 and 0.08 above the kerb. The small steps keep the flat
  // surfaces from sharing a plane, where they would flicker.
  add(CityPiece::Shape::Box, CityPart::Grass, {m.x, k + 0.03f, m.y}, {s.x, 0.06f, s.y});
  // Two paths across, a pond in one quarter, trees elsewhere, benches along the paths.
  add(CityPiece::Shape::Quad, CityPart::Paving, {m.x, k + 0.07f, m.y}, {s.x, 0.02f, 3.0f});
  add(CityPiece::Shape::Quad, CityPart::Paving, {m.x, k + 0.07f, m.y}, {3.0f, 0.02f, s.y});
  // Two independent draws choose the side on x and on z, so the four quarters are equally likely;
  // a quarter of the size from the middle is the centre of the chosen one.
  const glm::vec2 pondSide(rng.value() < 0.5f ? -1.0f : 1.0f, rng.value() < 0.5f ? -1.0f : 1.0f);
  const glm::vec2 pond = m + pondSide * s * 0.25f;
  add(CityPiece::Shape::Quad, CityPart::Water, {pond.x, k + 0.08f, pond.y}, {s.x * 0.3f, 0.02f, s.y * 0.3f});
  for (float x = lo.x + 4.0f; x < hi.x - 2.0f; x += 8.0f)
    for (float z = lo.y + 4.0f; z < hi.y - 2.0f; z += 8.0f) {
      // Moves each tree up to 2 off its grid point, which hides the regular spacing of 8. The
      // tests below use the moved position, not the grid point.
      const glm::vec2 p(x + (rng.value() - 0.5f) * 4.0f, z + (rng.value() - 0.5f) * 4.0f);
      // Keeps 3.5 from both path centres; the paths reach 1.5, so trunks stay clear of the paving.
      if (std::abs(p.x - m.x) < 3.5f || std::abs(p.y - m.y) < 3.5f) continue;
      // The pond reaches 0.15 of the park's size from its centre, and 0.18 leaves a small shore
      // free of trees.
      if (std::abs(p.x - pond.x) < s.x * 0.18f && std::abs(p.y - pond.y) < s.y * 0.18f) continue;
      // A quarter of the remaining places stays empty, which makes the planting look less even.
      if (rng.value() < 0.25f) continue;
      layTree({p.x, k + 0.06f, p.y}, 5.0f + 5.0f * rng.value());
    }
  // Benches stand 2.2 from the path's centre line, just beside its edge at 1.5, at 0.3 of the
  // park's size on both sides of the middle.
  for (float t : {-0.3f, 0.3f}) {
    add(CityPiece::Shape::Box, CityPart::Wood, {m.x + t * s.x, k + 0.5f, m.y + 2.2f}, {1.8f, 0.12f, 0.55f});
    add(CityPiece::Shape::Box, CityPart::Wood, {m.x + 2.2f, k + 0.5f, m.y + t * s.y}, {0.55f, 0.12f, 1.8f});
  }
}

void CityLayout::layPlaza(const glm::vec2& lo, const glm::vec2& hi, Random& rng) {
  const float k = style_.kerbHeight;
  const glm::vec2 m = 0.5f * (lo + hi), s = hi - lo;
  add(CityPiece::Shape::Box, CityPart::Paving, {m.x, k + 0.03f, m.y}, {s.x, 0.06f, s.y});
  // The fountain: a low stone basin, its water and a column.
  const float r = 7.0f, y = k + 0.06f;
  // This pair of walls is longer by one wall thickness and closes the corners; the pair along z
  // fits between them. The rims end at 0.7 and the water stands at 0.45, so it lies inside the
  // basin.
  add(CityPiece::Shape::Box, CityPart::Stone, {m.x, y + 0.35f, m.y + r}, {2.0f * r + 0.8f, 0.7f, 0.8f});
  add(CityPiece::Shape::Box, CityPart::Stone, {m.x, y + 0.35f, m.y - r}, {2.0f * r + 0.8f, 0.7f, 0.8f});
  add(CityPiece::Shape::Box, CityPart::Stone, {m.x + r, y + 0.35f, m.y}, {0.8f, 0.7f, 2.0f * r});
  add(CityPiece::Shape::Box, CityPart::Stone, {m.x - r, y + 0.35f, m.y}, {0.8f, 0.7f, 2.0f * r});
  add(CityPiece::Shape::Quad, CityPart::Water, {m.x, y + 0.45f, m.y}, {2.0f * r, 0.02f, 2.0f * r});
  add(CityPiece::Shape::Box, CityPart::Stone, {m.x, y + 2.0f, m.y}, {1.2f, 4.0f, 1.2f});
  // Spans 3.8 to 5.4 above the paving and so overlaps the top of the column, which ends at 4.
  add(CityPiece::Shape::Crown, CityPart::Water, {m.x, y + 4.6f, m.y}, {2.4f, 1.6f, 2.4f});
  // Trees in the four quarters, benches facing the fountain.
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      layTree({m.x + sx * s.x * 0.32f, y, m.y + sz * s.y * 0.32f}, 7.0f + 2.0f * rng.value());
      add(CityPiece::Shape::Box, CityPart::Wood, {m.x + sx * (r + 3.0f), y + 0.45f, m.y + sz * 3.0f},
          {0.55f, 0.12f, 1.8f});
    }
}

// Along the kerb of a block: street lamps, a tree-lined side on some blocks, bins, and
// traffic lights on the corners.
void CityLayout::layFurniture(const glm::vec2& lo, const glm::vec2& hi, Random& rng) {
  const float k = style_.kerbHeight;
  // Drawn once for the whole block: all four sides have trees, or none has.
  const bool trees = rng.value() < 0.45f;
  struct Edge {
    glm::vec2 from, to, out;  // along the kerb, and toward the street
  };
  // The edges run round the block, each starting where the last one ended, so placing one traffic
  // light at each start covers the four corners once.
  const Edge edges[] = {{{lo.x, lo.y}, {hi.x, lo.y}, {0, -1}},
                        {{hi.x, lo.y}, {hi.x, hi.y}, {1, 0}},
                        {{hi.x, hi.y}, {lo.x, hi.y}, {0, 1}},
                        {{lo.x, hi.y}, {lo.x, lo.y}, {-1, 0}}};
  for (const Edge& e : edges) {
    const float len = glm::length(e.to - e.from);
    const glm::vec2 dir = (e.to - e.from) / len;
    int slot = 0;
    // Steps of half a lamp spacing: even slots hold lamps, odd ones a tree or perhaps a bin. An
    // edge of 72 has places at 12, 24, 36, 48 and 60, with lamps at 12, 36 and 60.
    for (float s = 0.5f * kLampSpacing; s < len - 6.0f; s += 0.5f * kLampSpacing, ++slot) {
      // out points to the street, so subtracting it sets the pole 0.8 in from the kerb.
      const glm::vec2 p = e.from + dir * s - e.out * 0.8f;
      if (slot % 2 == 0) {
        add(CityPiece::Shape::Box, CityPart::Metal, {p.x, k + 2.75f, p.y}, {0.18f, 5.5f, 0.18f});
        const glm::vec2 arm = p + e.out * 0.6f;
        // abs keeps the size positive for the edges that face the negative side; the added 0.12 is
        // the arm's thickness across.
        const glm::vec2 armSize = glm::abs(e.out) * 1.2f + glm::vec2(0.12f);
        add(CityPiece::Shape::Box, CityPart::Metal, {arm.x, k + 5.45f, arm.y}, {armSize.x, 0.12f, armSize.y});
        // 1.15 out from a pole that stands 0.8 in puts the lamp 0.35 beyond the kerb, over the
        // street.
        const glm::vec2 head = p + e.out * 1.15f;
        add(CityPiece::Shape::Box, CityPart::Lamp, {head.x, k + 5.3f, head.y}, {0.5f, 0.2f, 0.5f});
      } else if (trees) {
        layTree({p.x, k, p.y}, 5.5f + 2.0f * rng.value());
      } else if (rng.value() < 0.3f) {
        add(CityPiece::Shape::Box, CityPart::Metal, {p.x, k + 0.45f, p.y}, {0.5f, 0.9f, 0.5f});
      }
    }
    // A traffic light where this edge starts, at the crossing's corner.
    const glm::vec2 corner = e.from + dir * 1.2f - e.out * 0.8f;
    add(CityPiece::Shape::Box, CityPart::Metal, {corner.x, k + 1.7f, corner.y}, {0.14f, 3.4f, 0.14f});
    add(CityPiece::Shape::Box, CityPart::Stone, {corner.x, k + 3.6f, corner.y}, {0.4f, 1.0f, 0.4f});
  }
}

// --- Streets as a graph ---------------------------------------------------------------------------------

float CityLayout::distanceToStreet(const glm::vec3& p) const {
  const StreetPose s = nearestStreet(p);
  // Height is ignored, so a point far above a street still counts as on it.
  return glm::length(glm::vec2(p.x - s.position.x, p.z - s.position.z));
}

bool CityLayout::onStreet(const glm::vec3& p) const { return distanceToStreet(p) <= 0.5f * style_.streetWidth; }

StreetPose CityLayout::nearestStreet(const glm::vec3& p) const {
  auto nearestLine = [&](float v, int count, float (CityLayout::*line)(int) const) {
    const float f = v / pitch() + 0.5f * static_cast<float>(count);
    return (this->*line)(std::clamp(static_cast<int>(std::round(f)), 0, count));
  };
  const float lx = nearestLine(p.x, style_.blocksX, &CityLayout::lineX);
  const float lz = nearestLine(p.z, style_.blocksZ, &CityLayout::lineZ);
  // On a street running along z (x = lx), or one running along x (z = lz).
  const glm::vec3 onZ(lx, 0.0f, std::clamp(p.z, lineZ(0), lineZ(style_.blocksZ)));
  const glm::vec3 onX(std::clamp(p.x, lineX(0), lineX(style_.blocksX)), 0.0f, lz);
  auto flat = [&](const glm::vec3& q) { return glm::length(glm::vec2(p.x - q.x, p.z - q.z)); };
  // A tie, as on a crossing, goes to the street along z. The direction returned always points to +
  // on its axis, and a caller that cares about heading has to flip it.
  if (flat(onZ) <= flat(onX)) return {onZ, {0.0f, 0.0f, 1.0f}};
  return {onX, {1.0f, 0.0f, 0.0f}};
}

std::vector<glm::vec3> CityLayout::roamRoute(const glm::vec3& start, const glm::vec3& heading, Random& rng,
                                             int crossings, float lane) const {
  const StreetPose street = nearestStreet(start);
  // Travels along the street whichever way the heading leans; a heading square to the street
  // counts as the + direction.
  int dir = axisOf(glm::dot(heading, street.direction) >= 0.0f ? street.direction : -street.direction);
  // The crossing ahead on this street.
  auto index = [&](float v, int count) { return v / pitch() + 0.5f * static_cast<float>(count); };
  // Across the street the position lies on a line, so rounding only removes float error. Along the
  // street the value is replaced below.
  int i = static_cast<int>(std::round(index(street.position.x, style_.blocksX)));
  int j = static_cast<int>(std::round(index(street.position.z, style_.blocksZ)));
  const glm::vec3 d0 = axisDirection(dir);
  if (dir % 2 == 0)
    i = d0.x > 0 ? static_cast<int>(std::floor(index(street.position.x, style_.blocksX))) + 1
                 : static_cast<int>(std::ceil(index(street.position.x, style_.blocksX))) - 1;
  else
    j = d0.z > 0 ? static_cast<int>(std::floor(index(street.position.z, style_.blocksZ))) + 1
                 : static_cast<int>(std::ceil(index(street.position.z, style_.blocksZ))) - 1;
  auto inside = [&](int a, int b) { return a >= 0 && b >= 0 && a <= style_.blocksX && b <= style_.blocksZ; };
  if (!inside(i, j)) {  // at the edge facing out: ride the other way
    dir = (dir + 2) & 3;
    // i is one step outside here and d0 is still the old direction, so two steps back lead to the
    // crossing behind the start: with 12 blocks, 13 becomes 11. On the other axis the step is 0.
    i = std::clamp(i - 2 * static_cast<int>(d0.x), 0, style_.blocksX);
    j = std::clamp(j - 2 * static_cast<int>(d0.z), 0, style_.blocksZ);
  }
  const float y = 0.5f;
  std::vector<glm::vec3> points;
  glm::vec3 d = axisDirection(dir);
  // Moves the start from the centre line to the right-hand lane of the direction finally chosen,
  // which is why it comes after the reversal.
  points.push_back(street.position + rightOf(d) * lane + glm::vec3(0, y, 0));
  // On entry to each round, (i, j) is the crossing being reached and dir the way the ride arrives
  // there; each round picks the exit and adds the points for passing it.
  for (int k = 0; k < crossings; ++k) {
    // Straight on more often than a turn; never back the way we came.
    int options[3], weights[3], n = 0, total = 0;
    // Steps round the four directions: 0 goes straight, 1 and 3 turn to the sides, and 2, the way
    // back, is left out. Exits that lead off the grid are dropped.
    for (int turn : {0, 1, 3}) {
      const int a = (dir + turn) & 3;
      const glm::vec3 o = axisDirection(a);
      if (!inside(i + static_cast<int>(o.x), j + static_cast<int>(o.z))) continue;
      options[n] = a;
      weights[n] = turn == 0 ? 5 : 3;
      total += weights[n++];
    }
    if (n == 0) break;
    int pick = rng.range(0, total), chosen = options[0];
    // Walks the weights, taking each passed one off pick. With weights 5, 3, 3 a pick of 0 to 4
    // goes straight; a pick of 6 passes the first, becomes 1 and selects the second.
    for (int c = 0; c < n; pick -= weights[c++])
      if (pick < weights[c]) {
        chosen = options[c];
        break;
      }
    const glm::vec3 din = axisDirection(dir), dout = axisDirection(chosen);
    const glm::vec3 at = node(i, j) + glm::vec3(0, y, 0);
    if (chosen == dir) {
      points.push_back(at + rightOf(din) * lane);
    } else {
      // Adding both lane offsets gives the point where the lane being left meets the lane being
      // entered. Arriving along +z and leaving along +x with a lane of 4, that is (+4, -4) from
      // the node.
      const glm::vec3 corner = at + rightOf(din) * lane + rightOf(dout) * lane;
      const glm::vec3 before = corner - din * kCornerRadius, after = corner + dout * kCornerRadius;
      // Five points on a quadratic curve from before to after, pulled toward the corner. The ends
      // lie on the two lanes and the curve leaves them in the direction of travel, so the ride has
      // no kink there.
      for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        points.push_back((1 - t) * (1 - t) * before + 2 * (1 - t) * t * corner + t * t * after);
    }
    dir = chosen;
    i += static_cast<int>(dout.x);
    j += static_cast<int>(dout.z);
  }
  // After the last round (i, j) is the next crossing, not yet passed, so the ride ends there in
  // its lane. With crossings at 0 the route is just the start and this point.
  points.push_back(node(i, j) + glm::vec3(0, y, 0) + rightOf(axisDirection(dir)) * lane);
  return points;
}

}  // namespace engine
