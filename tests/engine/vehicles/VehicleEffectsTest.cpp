// Vehicle effects: nothing in a headless run; smoke and marks from a slide, flames from a boost, particles that age
// away.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/render/DressingList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBatch.h"
#include "engine/vehicles/VehicleEffects.h"
#include "tests/engine/vehicles/VehicleRig.h"

using namespace engine;
using engine::testing::VehicleRig;

namespace {

int objectsNamed(World& w, const std::string& name) {
  int n = 0;
  w.forEachObject([&](GameObject& o) { n += o.name() == name; }, true);
  return n;
}

// Frames as the window runs them: the game's frame, then the dressing before drawing.
void drawnFrames(VehicleRig& rig, int n) {
  for (int i = 0; i < n; ++i) {
    rig.world.frame(VehicleRig::kFrame);
    rig.world.service<DressingList>()->dressAll();
  }
}

}  // namespace

TEST(ParticleBatch, KeepsItsCapacityAgesParticlesAwayAndMeshesEachAsEightFaces) {
  ParticleBatch batch(3, 9.8f, 0.0f);
  for (int i = 0; i < 5; ++i) batch.emit({glm::vec3(static_cast<float>(i), 10, 0), glm::vec3(0), 1.0f, 0.2f, 1.0f});
  EXPECT_EQ(batch.alive(), 3u) << "the oldest give way when the batch is full";
  batch.emit({glm::vec3(0), glm::vec3(0), 0.0f, 1, 1});  // no life: never born
  EXPECT_EQ(batch.alive(), 3u);
  MeshRenderer mesh;
  batch.writeInto(mesh);
  EXPECT_EQ(mesh.vertices.size(), 3u * 24u);
  float lowest = 1e9f;
  for (const glm::vec3& v : mesh.vertices) lowest = std::min(lowest, v.x);
  EXPECT_GT(lowest, 1.0f) << "the first two emitted are still drawn";
  batch.advance(0.5f);
  batch.writeInto(mesh);
  EXPECT_LT(mesh.vertices.front().y, 10.0f) << "gravity does not pull";
  batch.advance(0.6f);
  EXPECT_EQ(batch.alive(), 0u);
  batch.writeInto(mesh);
  EXPECT_TRUE(mesh.vertices.empty());
}

TEST(VehicleEffects, ASlidingCarSmokesAndMarksTheRoadOnlyWhereItIsDrawn) {
  VehicleRig rig;
  rig.deck(400.0f, 80.0f, -200.0f);
  GameObject* car = rig.spawn("vehicles/Vehicle0", glm::vec3(0, 0.2f, 0));
  ASSERT_NE(car, nullptr);
  auto* fx = car->getComponent<VehicleEffects>();
  ASSERT_NE(fx, nullptr) << "the garage car has no effects";
  rig.run(1.0);  // settle on the wheels
  // Thrown sideways at speed: the tyres slide.
  car->getComponent<RigidBody>()->setVelocity(glm::vec3(14.0f, 0.0f, 6.0f));
  rig.run(0.3);
  EXPECT_EQ(fx->particles(), 0u) << "a headless run made smoke";
  EXPECT_EQ(objectsNamed(rig.world, "Vehicle0 Effects"), 0);

  car->getComponent<RigidBody>()->setVelocity(glm::vec3(14.0f, 0.0f, 6.0f));
  drawnFrames(rig, 20);
  EXPECT_EQ(objectsNamed(rig.world, "Vehicle0 Effects"), 1);
  EXPECT_GT(fx->particles(), 10u) << "no tyre smoke from a slide";
  EXPECT_GT(fx->marks(), 4u) << "no skid marks from a slide";

  // Rolling straight on, the smoke clears and the marks stay.
  car->getComponent<RigidBody>()->setVelocity(glm::vec3(0.0f));
  const size_t marks = fx->marks();
  drawnFrames(rig, 150);
  EXPECT_EQ(fx->particles(), 0u);
  EXPECT_EQ(fx->marks(), marks);
  rig.world.destroy(car);
  rig.run(0.1);
  EXPECT_EQ(objectsNamed(rig.world, "Vehicle0 Effects"), 0) << "the effects outlive their car";
}
