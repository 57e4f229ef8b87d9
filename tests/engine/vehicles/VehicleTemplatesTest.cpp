// The vehicle templates: every garage car, opponent and bike loads, stands on its wheels and wears its paints.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/render/MeshRenderer.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/DrivingBot.h"
#include "engine/vehicles/MotorbikeController.h"
#include "engine/vehicles/WheelCollider.h"
#include "tests/engine/vehicles/VehicleRig.h"
#include "tests/support/TempDir.h"

namespace engine::testing {
namespace {

// Spawns the vehicle templates and checks what was built, first as loaded and then after some
// frames of physics. This helper gathers the distinct material names under an object, leaving out
// empty ones, for the tests to compare with the names they expect. The later tests turn to
// templates that must fail to load, a car with no body, and drivers with no route, target or path.
std::set<std::string> materialsOf(const GameObject& root) {
  std::set<std::string> out;
  for (MeshRenderer* m : root.getComponentsInChildren<MeshRenderer>(true))
    if (!m->material.empty()) out.insert(m->material);
  return out;
}

TEST(VehicleTemplatesTest, ElevenGarageCarsEachWithItsOwnLookHandlingAndPaints) {
  VehicleRig rig;
  rig.deck(200.0f, 400.0f, -100.0f);
  // Holds whole triples, so two cars may share a mass or a top speed; only a match in all three
  // values makes the set smaller than the number of cars.
  std::set<std::tuple<float, float, float>> handling;
  for (int v = 0; v <= 10; ++v) {
    SCOPED_TRACE("Vehicle" + std::to_string(v));
    // Car 0 stands at x = -60 and car 10 at x = 60, well inside the deck, which reaches 200 m to
    // either side.
    GameObject* o = rig.spawn("vehicles/Vehicle" + std::to_string(v), {float(v) * 12.0f - 60.0f, 0, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), "Player");
    const std::set<std::string> mats = materialsOf(*o);
    EXPECT_TRUE(mats.count("Vehicle" + std::to_string(v) + "Body"));
    EXPECT_TRUE(mats.count("Vehicle" + std::to_string(v) + "Window"));
    // Duplicates are already dropped, so this holds however many meshes share the body and window
    // materials.
    EXPECT_EQ(mats.size(), 2u) << "only the garage's two shared materials are named";
    // The body is lofted at load: smooth painted panels that the garage's paint reaches, and glass.
    size_t painted = 0, glazed = 0;
    for (MeshRenderer* m : o->getComponentsInChildren<MeshRenderer>(true)) {
      if (m->shape != MeshShape::Custom) continue;
      EXPECT_EQ(m->normals.size(), m->vertices.size());
      EXPECT_GT(m->boundingRadius, 2.0f);
      // Three vertices make a triangle, so the counts are in triangles: the body needs more than
      // 300 vertices to pass the limit of 100.
      if (m->material == "Vehicle" + std::to_string(v) + "Body") painted += m->vertices.size() / 3;
      if (m->material == "Vehicle" + std::to_string(v) + "Window") glazed += m->vertices.size() / 3;
    }
    EXPECT_GT(painted, 100u);
    EXPECT_GT(glazed, 8u);
    CarController& car = VehicleRig::car(o);
    handling.insert({o->getComponent<RigidBody>()->mass, car.engineTorque, car.topSpeed});
    EXPECT_GE(car.topSpeed, 190.0f);
    EXPECT_LE(car.topSpeed, 260.0f);
    EXPECT_NE(o->findChild("NOS"), nullptr);
    EXPECT_FALSE(o->findChild("NOS")->activeSelf());
  }
  EXPECT_EQ(handling.size(), 11u) << "each car has its own mass, torque and top speed";
  // No frame has run since the first spawn, so this one run settles all the cars together. Wheel
  // contact and resting height are read only after it.
  rig.run(1.5);
  for (auto* car : rig.world.findObjectsOfType<CarController>()) {
    SCOPED_TRACE(car->gameObject().name());
    EXPECT_EQ(car->groundedWheels(), 4);
    EXPECT_GT(car->transform().up().y, 0.999f);
    // The deck's surface is at y = 0, so the car's height is also its distance from the road.
    EXPECT_NEAR(car->transform().position().y, 0.0f, 0.05f) << "the origin rests on the road";
    for (GameObject* m : car->wheelModelObjects()) ASSERT_NE(m, nullptr);
  }
}

TEST(VehicleTemplatesTest, OpponentsAreAIDrivenGhostLayerCars) {
  VehicleRig rig;
  rig.deck(200.0f, 400.0f, -100.0f);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("Opponent" + std::to_string(i));
    GameObject* o = rig.spawn("opponents/Opponent" + std::to_string(i), {float(i) * 12.0f - 48.0f, 0, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), "opponent");
    EXPECT_EQ(o->layer(), 10);
    EXPECT_FALSE(VehicleRig::car(o).playerControlled);
    auto* ai = o->getComponent<AIDriver>();
    ASSERT_NE(ai, nullptr);
    // Compares the objects themselves: the driver's flame has to be the NOS child of this very
    // car, not one of the same name on another opponent.
    EXPECT_EQ(ai->nitroFlame.get(), o->findChild("NOS"));
    EXPECT_TRUE(materialsOf(*o).count("Opponent" + std::to_string(i) + "Body"));
  }
  rig.run(1.0);
  for (auto* car : rig.world.findObjectsOfType<CarController>()) EXPECT_EQ(car->groundedWheels(), 4);
}

TEST(VehicleTemplatesTest, BikesStandOnTwoWheelsWithARider) {
  VehicleRig rig;
  rig.deck(200.0f, 400.0f, -100.0f);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("Bike" + std::to_string(i));
    GameObject* o = rig.spawn("bikes/Bike" + std::to_string(i), {float(i) * 6.0f, 0, 0});
    ASSERT_NE(o, nullptr);
    auto* bike = o->getComponent<MotorbikeController>();
    ASSERT_NE(bike, nullptr);
    EXPECT_NE(bike->rider.get(), nullptr);
    // Runs inside the loop, so each bike is checked after its own first second, while the bikes
    // spawned before it go on standing beside it.
    rig.run(1.0);
    EXPECT_EQ(bike->groundedWheels(), 2);
    EXPECT_GT(o->transform().up().y, 0.99f);
  }
}

// Broken content and missing parts: a clear error or a car that simply does not drive, never a crash.
TEST(VehicleTemplatesTest, BadVehicleFilesAreLoadErrorsThatNameTheField) {
  // Each file lies under templates/ at the path its template name gives, so the world rooted in
  // this directory finds it by that name. The first three hold one bad value each: a negative
  // radius, an unknown mode, and a body station of two numbers. The fourth has valid fields but no
  // rigid body.
  testing_support::TempDir dir;
  dir.write("templates/cars/NegativeWheel.json", R"({"template": "cars/NegativeWheel", "object": {"name": "Car",
    "children": [{"name": "WheelFL", "components": [{"type": "WheelCollider", "fields": {"radius": -1}}]}]}})");
  dir.write("templates/cars/BadMode.json", R"({"template": "cars/BadMode", "object": {"name": "Car",
    "components": [{"type": "AIDriver", "fields": {"mode": "Wander"}}]}})");
  dir.write("templates/cars/BadShape.json", R"({"template": "cars/BadShape", "object": {"name": "Car",
    "components": [{"type": "VehicleBody", "fields": {"body": [[0, 0.3]]}}]}})");
  dir.write("templates/cars/NoBody.json", R"({"template": "cars/NoBody", "object": {"name": "Car",
    "components": [{"type": "CarController"}]}})");
  World world(WorldConfig{dir.path(), 1});
  registerEngineTypes(world.registry());
  PhysicsWorld::install(world);
  // Here a load error comes back as a null object; buildTemplate below throws it instead, which
  // lets the test read the message.
  EXPECT_EQ(world.instantiate("cars/NegativeWheel"), nullptr);
  EXPECT_EQ(world.instantiate("cars/BadMode"), nullptr);
  EXPECT_EQ(world.instantiate("cars/BadShape"), nullptr) << "a body station is four numbers";
  try {
    world.loader().buildTemplate("cars/NegativeWheel");
    ADD_FAILURE() << "no load error";
  } catch (const LoadError& e) {
    // The message has to name both the field and the child object that holds it, so that a content
    // author can find the bad value.
    EXPECT_NE(std::string(e.what()).find("radius"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("WheelFL"), std::string::npos) << e.what();
  }
  GameObject* noBody = world.instantiate("cars/NoBody");
  ASSERT_NE(noBody, nullptr);
  // The missing body is not a load error. The controller is checked after two frames, by which
  // time it must have disabled itself, and its speed must still be readable as zero.
  world.frame(0.02);
  world.frame(0.02);
  EXPECT_FALSE(noBody->getComponent<CarController>()->enabled()) << "a car without a body switches itself off";
  EXPECT_EQ(noBody->getComponent<CarController>()->GetSpeed(), 0.0f);
}

TEST(VehicleTemplatesTest, DriversWithNothingToFollowLeaveTheCarParked) {
  VehicleRig rig;
  rig.deck(200.0f);
  GameObject* o = rig.spawn("opponents/Opponent5", {0, 0, 0});
  auto* ai = o->getComponent<AIDriver>();
  ai->SetAIRoute(nullptr);
  EXPECT_EQ(ai->currentWaypoint(), nullptr);
  // With no target the chase does not last: the mode reads FollowWaypoints after the run. As the
  // route is null too, that mode has no waypoint to drive to and the car stays put.
  ai->SetAIMode(AIMode::ChaseTarget);  // and no target either
  rig.run(2.0);
  EXPECT_LT(VehicleRig::car(o).GetSpeed(), 1.0f);
  EXPECT_EQ(ai->getAIMode(), AIMode::FollowWaypoints);
  // The bot is added without a path, to a car that still has its AIDriver. Having no path must not
  // count as having reached the goal.
  auto& bot = o->addComponent<DrivingBot>();
  rig.run(1.0);
  EXPECT_FALSE(bot.reachedGoal());
  EXPECT_LT(VehicleRig::car(o).GetSpeed(), 1.0f);
}

}  // namespace
}  // namespace engine::testing
