// The derby bot's arena map on a small arena built in code: walls, a ramp, a crusher, the floor's edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/modes/derby/ArenaMap.h"

using engine::GameObject;

namespace {

// A 40 m square floor with its top at 0; a wall along z from -8 to 8 at x = 0; a ramp rising
// 1.2 m over 8 m towards +z at x = 12 (its high end a drop); a crusher at (-12, 10).
class SmallArena : public ::testing::Test {
 protected:
  engine::World world{engine::WorldConfig{"", 1}};
  GameObject* arena = nullptr;

  SmallArena() {
    engine::registerEngineTypes(world.registry());
    arena = &world.createObject("Arena");
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", {0, 0.9f, 0}, {1, 1.8f, 16});
    GameObject& ramp = piece("Ramp", {12, 0.6f, 0}, {4, 1.2f, 8});
    ramp.addComponent<engine::MeshRenderer>().shape = engine::MeshShape::Wedge;
    ramp.addComponent<engine::MeshCollider>();
    box("Crusher", {-12, 1.2f, 10}, {2, 2.4f, 2}).setTag("destructor");
    map.build(*arena, 0.0f);
  }

  GameObject& piece(const std::string& name, const glm::vec3& at, const glm::vec3& scale) {
    GameObject& o = world.createObject(name);
    o.setParent(arena);
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    return o;
  }
  GameObject& box(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
    GameObject& o = piece(name, at, glm::vec3(1.0f));
    o.addComponent<engine::BoxCollider>().size = size;
    return o;
  }

  game::ArenaMap map;
};

TEST_F(SmallArena, AWallBlocksTheStraightLineAndTheRouteGoesRoundItsEnd) {
  const glm::vec3 a(-6, 0, 0), b(6, 0, 0);
  EXPECT_FALSE(map.clearLine(a, b));
  const std::vector<glm::vec3> way = map.route(a, b);
  ASSERT_FALSE(way.empty());
  EXPECT_EQ(way.back(), b);
  glm::vec3 from = a;
  bool roundTheEnd = false;
  for (const glm::vec3& p : way) {
    EXPECT_TRUE(map.clearLine(from, p)) << "a leg of the route crosses something, to (" << p.x << ", " << p.z << ")";
    roundTheEnd = roundTheEnd || std::abs(p.z) > 8.0f;
    from = p;
  }
  EXPECT_TRUE(roundTheEnd);
  // In the open the line is straight, and the route is just the goal.
  EXPECT_TRUE(map.clearLine(glm::vec3(-6, 0, -14), glm::vec3(6, 0, -14)));
  EXPECT_EQ(map.route(glm::vec3(-6, 0, -14), glm::vec3(6, 0, -14)).size(), 1u);
}

TEST_F(SmallArena, ARampIsDrivenUpItsSlopeButNotOntoItsSideOrOffItsHighEnd) {
  EXPECT_TRUE(map.clearLine(glm::vec3(12, 0, -12), glm::vec3(12, 0, 2)));      // up the slope
  EXPECT_FALSE(map.clearLine(glm::vec3(5, 0, 2.5f), glm::vec3(12, 0, 2.5f)));  // onto its side, 0.8 m up
  EXPECT_FALSE(map.clearLine(glm::vec3(12, 0, 2), glm::vec3(12, 0, 12)));      // off its 1.2 m high end
  EXPECT_FALSE(map.route(glm::vec3(12, 0, -12), glm::vec3(12, 0, 2)).empty());
}

TEST_F(SmallArena, OffTheFloorAndRoundACrusherIsNoPlaceForACar) {
  EXPECT_TRUE(map.solid(glm::vec3(25, 0, 0)));       // past the floor's edge
  EXPECT_TRUE(map.solid(glm::vec3(-12, 0, 12.5f)));  // beside the crusher, with room to spare
  EXPECT_FALSE(map.open(glm::vec3(-12, 0, 13.8f)));
  EXPECT_TRUE(map.open(glm::vec3(-12, 0, -10)));
  EXPECT_FALSE(map.clearLine(glm::vec3(-18, 0, 10), glm::vec3(-6, 0, 10)));
  // Near the floor's edge a car's centre keeps off, and the nearest place it may stand is inside.
  EXPECT_FALSE(map.open(glm::vec3(20.3f, 0, -14)));
  const glm::vec3 inside = map.nearestOpen(glm::vec3(20.3f, 0, -14));
  EXPECT_TRUE(map.open(inside));
  EXPECT_LT(inside.x, 20.3f);
}

TEST(ArenaMapWithoutFloor, IsEmptyAndBlocksNothing) {
  engine::World world{engine::WorldConfig{"", 1}};
  engine::registerEngineTypes(world.registry());
  GameObject& arena = world.createObject("Arena");
  game::ArenaMap map;
  map.build(arena, 0.0f);
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(map.clearLine(glm::vec3(0.0f), glm::vec3(10, 0, 10)));
  EXPECT_EQ(map.route(glm::vec3(0.0f), glm::vec3(10, 0, 10)).size(), 1u);
}

}  // namespace
