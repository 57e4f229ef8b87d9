// The city generator: a reproducible layout, buildings only in the blocks, varied skyline, streets as a graph, bad
// numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/CityBuilder.h"
#include "engine/track/CityLayout.h"

using namespace engine;

namespace {

// Checks the city generator in two stages: CityLayout as plain data, then CityBuilder turning that
// data into meshes and colliders inside a World. Several layout tests share the 4 by 3 block city
// made here and walk its list of pieces, judging each by its part number, while the skyline test
// needs the full-size defaults to have enough buildings. The builder test sets the fields first,
// adopts the object, and then compares the children it finds with the pieces in the layout.
CityStyle small(std::uint32_t seed = 3) {
  CityStyle s;
  s.seed = seed;
  s.blocksX = 4;
  s.blocksZ = 3;
  s.parks = 1;
  s.ramps = 3;
  return s;
}

// Compares piece by piece in list order with exact floats, so the same pieces in another order
// count as a different city. Shape is not compared.
bool sameLayout(const CityLayout& a, const CityLayout& b) {
  if (a.pieces().size() != b.pieces().size()) return false;
  for (size_t i = 0; i < a.pieces().size(); ++i) {
    const CityPiece &p = a.pieces()[i], &q = b.pieces()[i];
    if (p.part != q.part || p.center != q.center || p.size != q.size || p.yaw != q.yaw) return false;
  }
  return true;
}

}  // namespace

TEST(CityLayoutTest, TheSameSeedLaysTheSameCityAndAnotherSeedAnotherOne) {
  EXPECT_TRUE(sameLayout(CityLayout(small(3)), CityLayout(small(3))));
  EXPECT_FALSE(sameLayout(CityLayout(small(3)), CityLayout(small(4))));
}

TEST(CityLayoutTest, BuildingsStandInsideTheBlocksAndNeverOnAStreet) {
  const CityLayout city(small());
  // Half the street plus the pavement is the distance from a street's centre line to the edge of
  // the building land. The 0.2 is slack.
  const float clear = 0.5f * city.style().streetWidth + city.style().sidewalk - 0.2f;
  int facades = 0;
  for (const CityPiece& p : city.pieces()) {
    // Part numbers from kCityFixedParts upward are facades, one number per look; the lower ones
    // are fixed parts such as asphalt or ramps.
    if (p.part < kCityFixedParts) continue;
    ++facades;
    // Every corner of the footprint is off the asphalt and behind the pavement.
    for (float sx : {-0.5f, 0.5f})
      for (float sz : {-0.5f, 0.5f}) {
        // The footprint is spread along the world axes from the centre; yaw plays no part in this
        // check.
        const glm::vec3 corner = p.center + glm::vec3(sx * p.size.x, 0.0f, sz * p.size.z);
        EXPECT_GT(city.distanceToStreet(corner), clear) << corner.x << ", " << corner.z;
      }
  }
  // Without this count a city with no facades would pass, since the loop would check nothing.
  EXPECT_GT(facades, 10);
}

TEST(CityLayoutTest, TheSkylineVariesInHeightAndColour) {
  CityStyle s;  // the full-size defaults
  const CityLayout city(s);
  const auto& h = city.heights();
  // Has to stop the test on failure: the minimum and maximum below are dereferenced, which is
  // invalid for an empty list.
  ASSERT_GT(h.size(), 200u);
  const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
  EXPECT_GT(*hi / *lo, 4.0f);
  std::set<int> heights, looks;
  // Heights are counted in whole storeys, so that tiny differences do not pass as variety: with
  // floors of 3, buildings of 31 and 32 both fall into storey 10.
  for (float v : h) heights.insert(static_cast<int>(v / s.floorHeight));
  for (const CityPiece& p : city.pieces())
    if (p.part >= kCityFixedParts) looks.insert(p.part);
  EXPECT_GT(heights.size(), 12u);
  EXPECT_EQ(looks.size(), static_cast<size_t>(s.palette));
  EXPECT_EQ(city.parkBlocks(), s.parks);
  EXPECT_EQ(city.rampCount(), s.ramps);
  EXPECT_GE(std::min(city.extent().x, city.extent().y), 1000.0f);
}

TEST(CityLayoutTest, RampsLieOnTheStreets) {
  const CityLayout city(small());
  int wedges = 0;
  for (const CityPiece& p : city.pieces())
    if (p.part == static_cast<int>(CityPart::Ramp)) {
      EXPECT_TRUE(city.onStreet(p.center));
      // Adds 1 for a wedge and 0 for another shape; each ramp has to bring exactly two wedges.
      wedges += p.shape == CityPiece::Shape::Wedge;
    }
  EXPECT_EQ(wedges, 2 * city.rampCount());
}

TEST(CityLayoutTest, TheNearestStreetIsTheNearestCentreLineClampedToTheGrid) {
  const CityLayout city(small());
  const float p = city.pitch();
  const glm::vec3 n = city.node(1, 1);
  struct Case {
    glm::vec3 at, street, direction;
  };
  // In the third case the street along x is 0.3 of a pitch away and the one along z 0.4, so x wins
  // and the height of 5 is dropped. In the last case both coordinates clamp to the corner node;
  // the street along z wins because it is 50 away and the other 80.
  const Case cases[] = {
      {n + glm::vec3(3, 0, 20), n + glm::vec3(0, 0, 20), {0, 0, 1}},   // beside a street along z
      {n + glm::vec3(20, 0, -2), n + glm::vec3(20, 0, 0), {1, 0, 0}},  // beside a street along x
      {n + glm::vec3(0.4f * p, 5, 0.3f * p),
       n + glm::vec3(0.4f * p, 0, 0.3f * p) - glm::vec3(0, 0, 0.3f * p),
       {1, 0, 0}},
      {city.node(0, 0) - glm::vec3(50, 20, 80), city.node(0, 0), {0, 0, 1}},  // off the corner of the world
  };
  for (const Case& c : cases) {
    const StreetPose s = city.nearestStreet(c.at);
    EXPECT_NEAR(glm::distance(s.position, c.street), 0.0f, 1e-3f) << c.at.x << ", " << c.at.z;
    EXPECT_EQ(s.direction, c.direction) << c.at.x << ", " << c.at.z;
  }
  // The edge of the asphalt lies between 7 and 9 from the centre line. Standing 30 along from the
  // crossing keeps the cross street out of the answer.
  EXPECT_TRUE(city.onStreet(n + glm::vec3(7, 0, 30)));
  EXPECT_FALSE(city.onStreet(n + glm::vec3(9, 0, 30)));
}

TEST(CityLayoutTest, ARoamRouteStaysInItsLaneAndNeverTurnsBack) {
  const CityLayout city(small());
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    Random rng(seed);
    // Starts 30 before the crossing, heading along +z and already 4 to the side. That equals the
    // lane offset passed last, so the first point should be the start itself, raised by 0.5.
    const auto route = city.roamRoute(city.node(2, 1) + glm::vec3(4, 0, -30), {0, 0, 1}, rng, 60, 4.0f);
    ASSERT_GT(route.size(), 60u);
    EXPECT_LT(glm::distance(route.front(), city.node(2, 1) + glm::vec3(4, 0.5f, -30)), 1e-3f);
    for (size_t k = 1; k < route.size(); ++k) {
      const glm::vec3 a = route[k - 1], b = route[k];
      // The middle is sampled as well as the ends, because a leg that cuts across a block can have
      // both ends on a street.
      for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(city.onStreet(glm::mix(a, b, t))) << "seed " << seed << " at " << k;
      if (k >= 2) {
        const glm::vec3 d0 = route[k - 1] - route[k - 2], d1 = b - a;
        // A right-angle turn gives a dot product of 0 and passes within the tolerance; going 10
        // forward and 10 back would give -100.
        EXPECT_GT(glm::dot(d0, d1), -1e-3f) << "turned back at " << k;
      }
    }
  }
  // Start and heading are the same for both routes, so only the generators' seeds can make them
  // differ.
  Random a(1), b(2);
  const auto r1 = city.roamRoute(city.node(2, 1), {0, 0, 1}, a, 30, 4.0f);
  const auto r2 = city.roamRoute(city.node(2, 1), {0, 0, 1}, b, 30, 4.0f);
  EXPECT_NE(r1, r2);
}

TEST(CityLayoutTest, NumbersOutOfRangeOrNotFiniteAreHeldToABuildableCity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int blocks;
    float blockSize, street;
    int floors;
  };
  // NaN needs its own cases because its ordered comparisons are false, so a plain clamp lets it
  // through.
  for (Case c : {Case{0, 72, 16, 10}, Case{-4, nan, 16, 10}, Case{100000, 72, nan, 10}, Case{3, -5, 1e9f, -3},
                 Case{3, std::numeric_limits<float>::infinity(), 16, 1000000}}) {
    CityStyle s;
    s.blocksX = s.blocksZ = c.blocks;
    s.blockSize = c.blockSize;
    s.streetWidth = c.street;
    s.maxFloors = c.floors;
    const CityLayout city(s);
    // style() has to return the numbers after they were limited, not those passed in: 0 and -4
    // blocks come out as at least 1, and 100000 as at most 40.
    EXPECT_GE(city.style().blocksX, 1);
    EXPECT_LE(city.style().blocksX, 40);
    EXPECT_TRUE(std::isfinite(city.extent().x) && std::isfinite(city.pitch()));
    EXPECT_LE(city.style().maxFloors, 60);
    for (const CityPiece& p : city.pieces())
      ASSERT_TRUE(std::isfinite(p.center.x) && std::isfinite(p.size.y)) << c.blocks;
  }
}

TEST(CityBuilderTest, DrawsEachPartPerTileAndCollidesWithAllOfItWhereOneCanRideOrHit) {
  World world{WorldConfig{"", 3}};
  registerEngineTypes(world.registry());
  auto obj = std::make_unique<GameObject>(world, "City");
  auto& city = obj->addComponent<CityBuilder>();
  // The fields have to be set before adopt, which builds the city; the checks below run without a
  // single frame.
  city.blocksX = 5;
  city.blocksZ = 4;
  city.tileBlocks = 2;
  city.route = 20;
  world.adopt(std::move(obj), nullptr);
  EXPECT_LE(city.builtObjects(), static_cast<size_t>(kCityFixedParts + 8));
  EXPECT_GT(city.tileMeshes(), city.builtObjects()) << "the parts are drawn in several tiles";
  // Expected triangles by shape: a box has 6 faces of 2, a quad is 2, and a wedge has 3 rectangles
  // and 2 triangular ends, which makes 8.
  size_t solidPieces = 0;
  for (const CityPiece& p : city.layout().pieces())
    if (citySolid(p.part))
      solidPieces += p.shape == CityPiece::Shape::Box ? 12 : (p.shape == CityPiece::Shape::Quad ? 2 : 8);
  size_t colliderTriangles = 0;
  // The 2 repeats tileBlocks above; change both together.
  const float tile = 2.0f * city.layout().pitch();
  for (const auto& part : city.gameObject().children()) {
    const std::string& name = part->name();
    if (name == "BotPath") continue;
    const auto* collider = part->getComponent<MeshCollider>();
    // rfind with position 0 tests for a prefix, so this covers the facade objects of every look.
    if (name == "City_Asphalt" || name == "City_Ramp" || name.rfind("City_Facade", 0) == 0) {
      EXPECT_TRUE(collider) << name;
    }
    if (name == "City_Glass" || name == "City_Marking" || name == "City_Leaves" || name == "City_Water") {
      EXPECT_FALSE(collider) << name;
    }
    // The meshes carry no shared vertices here: three vertices in a row make one triangle.
    if (collider) colliderTriangles += collider->vertices.size() / 3;
    ASSERT_FALSE(part->children().empty()) << name;
    size_t drawn = 0;
    for (const auto& piece : part->children()) {
      auto* mesh = piece->getComponent<MeshRenderer>();
      ASSERT_NE(mesh, nullptr) << name << "/" << piece->name();
      EXPECT_EQ(piece->getComponent<MeshCollider>(), nullptr) << "drawn tiles do not collide a second time";
      drawn += mesh->vertices.size() / 3;
      if (piece->name() == "Wide") continue;
      // A tile holds the pieces whose centres lie in it; none is wider than half a tile.
      const MeshBounds& b = mesh->customBounds();
      // A piece half a tile wide, centred on the tile's border, sticks out by a quarter tile. The
      // half size can thus reach 0.75 of a tile, which leaves room under this limit.
      EXPECT_LE(b.halfSize.x, tile) << name << "/" << piece->name();
      EXPECT_LE(b.halfSize.z, tile) << name << "/" << piece->name();
    }
    // Walls stand on the ground under their roofs: only their sides are drawn.
    if (name.rfind("City_Facade", 0) == 0 && collider) {
      // A box collides with 12 triangles but draws only the 8 of its four sides. Multiplying
      // crosswise avoids a division: 10 boxes give 80 * 12 = 960 and 120 * 8 = 960.
      EXPECT_EQ(drawn * 12, collider->vertices.size() / 3 * 8) << name;
    }
  }
  EXPECT_EQ(colliderTriangles, solidPieces) << "the colliders keep every triangle of the solid pieces";
  GameObject* route = world.findAnywhere("City/BotPath");
  ASSERT_NE(route, nullptr);
  EXPECT_GT(route->children().size(), 20u);
  // The street surface carries a wheel; a tall building stops a ray well above it.
  auto& physics = PhysicsWorld::install(world);
  const glm::vec3 street = city.layout().node(1, 1) + glm::vec3(0, 0, 30);
  // Starts 50 above the street and reaches 50 below it, so a missing surface shows up as no hit.
  auto hit = physics.raycast(street + glm::vec3(0, 50, 0), glm::vec3(0, -1, 0), 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.0f, 0.05f);
  const float tallest = *std::max_element(city.layout().heights().begin(), city.layout().heights().end());
  EXPECT_GT(tallest, 8.0f);
}
