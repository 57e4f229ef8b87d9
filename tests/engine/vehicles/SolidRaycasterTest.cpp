// The vehicles' rays: wheel rays cast together find what each ray finds alone, on meshes, boxes and bodies.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/RigidBody.h"
#include "engine/track/TrackBuilder.h"
#include "engine/vehicles/SolidRaycaster.h"
#include "tests/engine/vehicles/VehicleRig.h"
#include "tests/support/TrackSegments.h"

namespace engine::testing {
namespace {

// A railed track of merged meshes (straight, ramp, curve, gap), a crate on the deck, and a car.
class RayWorld : public ::testing::Test {
 protected:
  RayWorld() {
    auto obj = std::make_unique<GameObject>(rig.world, "Track");
    obj->transform().setLocalPosition({0, 40, 0});
    auto& t = obj->addComponent<TrackBuilder>();
    using K = TrackSegment::Kind;
    using testing_support::segment;
    t.segments = {segment(K::Straight, 60), segment(K::Ramp, 20, 3), segment(K::Curve, 0, 0, 90, 25),
                  segment(K::Gap, 6, -1), segment(K::Straight, 30)};
    for (TrackSegment& s : t.segments) s.rails = true;
    track = &t;
    rig.world.adopt(std::move(obj), nullptr);
    rig.box("Crate", {2, 40.5f, 20}, {1, 1, 1}, {0, 30, 0});
    car = rig.spawn("vehicles/Vehicle4", {-3, 40.6f, 30});
    rig.run(0.5);
  }
  VehicleRig rig;
  TrackBuilder* track = nullptr;
  GameObject* car = nullptr;
};

TEST_F(RayWorld, WheelRaysCastTogetherFindWhatEachFindsAlone) {
  const btCollisionWorld& cw = rig.physics->dynamics();
  const btCollisionObject* carBody = car->getComponent<RigidBody>()->body();
  const SolidRaycaster::Filter notCrate = [](const btCollisionObject& o) {
    return o.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE;
  };
  int hits = 0;
  for (int segment = 0; segment < 5; ++segment) {
    for (float along = 0.0f; along <= 1.0f; along += 0.05f) {
      const glm::vec3 c = track->worldPosition(segment, along);
      for (float side : {-6.5f, -1.0f, 3.0f, 6.2f}) {
        // Four rays round a car's footprint at this spot, from above the deck to below it, and
        // eight long ones down a row a metre apart (the bot's look at the road along its path).
        std::vector<SolidRaycaster::Ray> rays;
        for (int w = 0; w < 4; ++w) {
          const glm::vec3 top = c + glm::vec3(side + (w % 2 ? 0.85f : -0.85f), 1.2f, w < 2 ? 1.3f : -1.3f);
          rays.push_back({bullet::toBt(top), bullet::toBt(top - glm::vec3(0.1f, 1.9f, 0.05f))});
        }
        std::vector<SolidRaycaster::Ray> row;
        for (int k = 0; k < 8; ++k) {
          const glm::vec3 top = c + glm::vec3(side, 6.0f, float(k));
          row.push_back({bullet::toBt(top), bullet::toBt(top - glm::vec3(0, 12, 0))});
        }
        // With and without the car's own body left out (as its wheels do), a filter, and the
        // moving bodies skipped.
        for (const auto* group : {&rays, &row})
          for (const btCollisionObject* self : {static_cast<const btCollisionObject*>(nullptr), carBody})
            for (const SolidRaycaster::Filter* accept :
                 {static_cast<const SolidRaycaster::Filter*>(nullptr), &notCrate})
              for (bool staticOnly : {false, true}) {
                const std::vector<SolidRaycaster::Ray>& rs = *group;
                std::vector<RayHit> together(rs.size());
                SolidRaycaster::castNear(cw, rs.data(), together.data(), static_cast<int>(rs.size()), self, accept,
                                         staticOnly);
                for (size_t r = 0; r < rs.size(); ++r) {
                  const RayHit alone = SolidRaycaster::cast(cw, rs[r].from, rs[r].to, self, staticOnly, accept);
                  ASSERT_EQ(together[r].hit, alone.hit)
                      << "segment " << segment << " at " << along << " side " << side << " ray " << r;
                  if (!alone.hit) continue;
                  ++hits;
                  EXPECT_EQ(together[r].fraction, alone.fraction);
                  EXPECT_EQ(together[r].object, alone.object);
                  EXPECT_EQ(together[r].normal, alone.normal);
                  EXPECT_EQ(together[r].point, alone.point);
                  EXPECT_FALSE(staticOnly && !alone.object->isStaticOrKinematicObject());
                }
              }
      }
    }
  }
  EXPECT_GT(hits, 500);  // the deck, the rails and the crate: not a test of empty air

  // Straight down onto the car: its body is hit unless the moving bodies are skipped.
  const glm::vec3 above = car->transform().position() + glm::vec3(0, 5, 0);
  std::vector<SolidRaycaster::Ray> onCar;
  for (int k = 0; k < 4; ++k) {
    const glm::vec3 top = above + glm::vec3(0.3f * float(k - 2), 0, 0.4f * float(k - 2));
    onCar.push_back({bullet::toBt(top), bullet::toBt(top - glm::vec3(0, 12, 0))});
  }
  for (bool staticOnly : {false, true}) {
    std::vector<RayHit> together(onCar.size());
    SolidRaycaster::castNear(cw, onCar.data(), together.data(), static_cast<int>(onCar.size()), nullptr, nullptr,
                             staticOnly);
    for (size_t r = 0; r < onCar.size(); ++r) {
      const RayHit alone = SolidRaycaster::cast(cw, onCar[r].from, onCar[r].to, nullptr, staticOnly);
      ASSERT_TRUE(alone.hit && together[r].hit);
      EXPECT_EQ(together[r].object, alone.object);
      EXPECT_EQ(together[r].point, alone.point);
      EXPECT_EQ(alone.object == carBody, !staticOnly) << "ray " << r;
    }
  }
}

}  // namespace
}  // namespace engine::testing
