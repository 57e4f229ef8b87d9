// The motorbike: upright riding with lean into turns, the rider-control switch, and its follow camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/MotorbikeController.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

// Rides bikes by held inputs on a flat deck and checks their posture, speed and follow camera. The
// fixture lays the deck before it spawns the bike named by the test parameter, then runs a second
// so the bike stands on its wheels when a test body begins. The camera test uses its own rig and a
// single bike.
class BikeTest : public ::testing::TestWithParam<const char*> {
 protected:
  BikeTest() {
    rig.deck(3000.0f, 800.0f, -400.0f);
    bike = rig.spawn(GetParam(), {0, 0, 0});
    controller = bike->getComponent<MotorbikeController>();
    rig.run(1.0);
  }
  VehicleRig rig;
  GameObject* bike = nullptr;
  MotorbikeController* controller = nullptr;
};

TEST_P(BikeTest, RidesUprightAndLeansIntoEachTurn) {
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->groundedWheels(), 2);
  EXPECT_GT(bike->transform().up().y, 0.99f);
  rig.hold("accelerate", true);
  rig.run(4.0);
  EXPECT_GT(controller->GetSpeed(), 80.0f);
  EXPECT_LT(std::abs(controller->lean()), 2.0f);
  for (const char* side : {"right", "left"}) {
    rig.hold(side, true);
    float lean = 0.0f;
    // Overwritten each frame, so what remains is the lean at the end of the two seconds.
    rig.each(2.0, [&](double) { lean = controller->lean(); });
    rig.hold(side, false);
    // Lean is positive to the right, so the sign lets one pair of limits serve both sides: a left
    // lean of -20 becomes 20.
    const float sign = side[0] == 'r' ? 1.0f : -1.0f;
    EXPECT_GT(lean * sign, 15.0f) << side;
    EXPECT_LT(lean * sign, controller->maxLean + 2.0f) << side;
    EXPECT_EQ(controller->groundedWheels(), 2) << side;
  }
  rig.run(2.0);
  EXPECT_LT(std::abs(controller->lean()), 3.0f) << "stands up again out of the turn";
}

TEST_P(BikeTest, WithTheRidersControlOffItIgnoresInputAndStaysUp) {
  rig.hold("accelerate", true);
  rig.run(3.0);
  controller->setRiderControl(false);
  EXPECT_FALSE(controller->riderControl());
  rig.hold("right", true);
  // Accelerate stays held from here on, so a lower speed at the end shows that the input no longer
  // reaches the bike.
  const float speed = controller->GetSpeed();
  float leastUp = 1.0f;
  rig.each(3.0, [&](double) { leastUp = std::min(leastUp, bike->transform().up().y); });
  EXPECT_LT(controller->GetSpeed(), speed);
  EXPECT_GT(leastUp, 0.98f);
  EXPECT_EQ(controller->currentInput().steer, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Bikes, BikeTest,
                         ::testing::Values("bikes/Bike0", "bikes/Bike1", "bikes/Bike2", "bikes/Bike3"));

TEST(BikeFollowCameraTest, FollowsItsTargetAndLeavesTheObjectAloneWhenOff) {
  VehicleRig rig;
  rig.deck(2000.0f);
  GameObject* bike = rig.spawn("bikes/Bike2", {0, 0, 0});
  GameObject& camObj = rig.world.createObject("followCamera");
  auto& cam = camObj.addComponent<BikeFollowCamera>();
  cam.setTarget(bike);
  rig.hold("accelerate", true);
  rig.run(5.0);
  // Behind the bike, a little further back at speed, but no more than the rig allows.
  const glm::vec3 behind = bike->transform().position() - bike->transform().forward() * cam.distance;
  // Measured in the x-z plane, so the camera's height does not count; half a metre is slack.
  EXPECT_LT(glm::distance(glm::vec2(camObj.transform().position().x, camObj.transform().position().z),
                          glm::vec2(behind.x, behind.z)),
            cam.distance * FollowRig::kMaxPull + 0.5f);
  EXPECT_GT(glm::dot(camObj.transform().forward(), bike->transform().forward()), 0.9f);
  cam.setFollowing(false);
  // Far from any following position. The exact match below holds only if the camera leaves the
  // object alone for the whole second.
  camObj.transform().setPosition({5, 50, 5});
  rig.run(1.0);
  EXPECT_EQ(camObj.transform().position(), glm::vec3(5, 50, 5));
  cam.setFollowing(true);
  rig.run(3.0);
  // Coming down from a height of 50 shows that following has resumed.
  EXPECT_LT(camObj.transform().position().y, bike->transform().position().y + cam.height + 1.0f);
}

}  // namespace
}  // namespace engine::testing
