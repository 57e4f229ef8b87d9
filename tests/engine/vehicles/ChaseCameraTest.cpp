// The chase camera: target, following on and off, distance and height, smoothing at any speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/vehicles/ChaseCamera.h"
#include "tests/engine/vehicles/VehicleRig.h"

namespace engine::testing {
namespace {

// Follows a driven car with a ChaseCamera and checks where the camera sits, how it lags and how it
// turns. The fixture puts the camera well away from its seat and gives it the car as target, so a
// case that needs it in place first has to run the simulation for a while. The cases then drive
// the car through held inputs and compare the two transforms. The final test needs no world and
// steps a FollowRig directly, at several frame times.
class ChaseCameraTest : public ::testing::Test {
 protected:
  ChaseCameraTest() {
    rig.deck(5000.0f, 2000.0f, -1000.0f);
    car = rig.spawn("vehicles/Vehicle6", {0, 0, 0});
    GameObject& o = rig.world.createObject("MainCamera");
    o.transform().setPosition({30, 20, -40});
    cam = &o.addComponent<ChaseCamera>();
    cam->SetCameraTarget(car);
  }
  glm::vec2 flat(const glm::vec3& v) const { return {v.x, v.z}; }
  // Height is left out so that the follow distance can be checked on its own: 8.5 back and 4 up
  // gives 8.5 here, where the straight-line distance would be about 9.4.
  float horizontalGap() const {
    return glm::distance(flat(cam->transform().position()), flat(car->transform().position()));
  }
  VehicleRig rig;
  GameObject* car = nullptr;
  ChaseCamera* cam = nullptr;
};

TEST_F(ChaseCameraTest, SitsBehindAndAboveItsTargetAtTheSetDistanceAndHeight) {
  EXPECT_EQ(ChaseCamera::find(rig.world), cam);
  cam->SetFollowDistance(8.5f);
  cam->SetFollowHeight(4.0f);
  rig.run(3.0);
  EXPECT_FLOAT_EQ(cam->GetFollowDistance(), 8.5f);
  EXPECT_NEAR(horizontalGap(), 8.5f, 0.05f);
  EXPECT_NEAR(cam->transform().position().y - car->transform().position().y, 4.0f, 0.2f);
  const glm::vec3 toCar = glm::normalize(car->transform().position() - cam->transform().position());
  EXPECT_GT(glm::dot(cam->transform().forward(), toCar), 0.98f);  // looking at the car
  // A negative value means the camera is behind the car. Distance and view direction alone would
  // also be right for a camera in front, looking back.
  EXPECT_LT(glm::dot(cam->transform().position() - car->transform().position(), car->transform().forward()), 0.0f);
}

TEST_F(ChaseCameraTest, KeepsUpWithACarAtNitroSpeed) {
  // The limit has to go up first: 800 m/s is 2880 km/h, and a car above its top speed is slowed
  // down to it.
  VehicleRig::car(car).SetTopSpeed(3050.0f);
  rig.run(0.5);
  car->getComponent<RigidBody>()->setVelocity({0, 0, 800});
  rig.hold("accelerate", true);
  rig.run(1.0);
  // The car pulls away a little, never more than the rig allows, at any speed.
  EXPECT_GT(horizontalGap(), cam->GetFollowDistance() + 0.5f) << "at speed the car pulls ahead of the camera";
  // The lag is capped as a share of the follow distance, whatever the speed. At 800 m/s a car
  // covers over 13 m in a sixtieth of a second, so a lag that grew with speed would soon break
  // this bound.
  EXPECT_LT(horizontalGap(), cam->GetFollowDistance() * (1.0f + FollowRig::kMaxPull) + 0.05f)
      << "the camera must not trail at any speed";
  EXPECT_GT(cam->viewWidening(), 8.0f) << "the view opens up at speed";
}

TEST_F(ChaseCameraTest, TheCarPullsAwayWithSpeedAndComesBackUnderBraking) {
  rig.run(1.0);
  const float standing = horizontalGap();
  EXPECT_NEAR(standing, cam->GetFollowDistance(), 0.1f);
  EXPECT_LT(cam->viewWidening(), 0.5f);
  rig.hold("accelerate", true);
  rig.run(5.0);
  const float fast = horizontalGap();
  EXPECT_GT(fast, standing + 0.4f) << "the car sits further ahead on screen at speed";
  const float wide = cam->viewWidening();
  EXPECT_GT(wide, 2.0f);
  rig.hold("accelerate", false);
  rig.hold("brake", true);
  rig.run(4.0);
  EXPECT_LT(horizontalGap(), fast - 0.3f) << "braking brings the camera back up to the car";
  EXPECT_LT(cam->viewWidening(), wide);
}

TEST_F(ChaseCameraTest, AKnockShakesTheViewAndTheShakeDiesAway) {
  rig.run(1.0);
  const glm::quat calm = cam->transform().rotation();
  cam->jolt(20.0f);
  // Just one frame, because the shake starts to fade at once.
  rig.world.frame(VehicleRig::kFrame);
  EXPECT_GT(cam->rig().shake(), 0.5f);
  // The dot product of equal unit rotations is 1 and falls off very slowly: a difference of 1e-6
  // already means a turn of about 0.16 degrees.
  EXPECT_GT(std::abs(glm::dot(calm, cam->transform().rotation()) - 1.0f), 1e-6f) << "the view moved";
  rig.run(2.0);
  // Exactly zero is expected, so the shake must really end and not just fade towards nothing.
  EXPECT_EQ(cam->rig().shake(), 0.0f);
  cam->jolt(std::nanf(""));
  EXPECT_EQ(cam->rig().shake(), 0.0f) << "a non-finite knock is ignored";
}

TEST_F(ChaseCameraTest, SwingsRoundSmoothlyInATurn) {
  rig.hold("accelerate", true);
  rig.run(4.0);
  rig.hold("right", true);
  float biggestJump = 0.0f;
  glm::vec3 last = cam->transform().forward();
  rig.each(2.0, [&](double) {
    const glm::vec3 f = cam->transform().forward();
    // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives
    // NaN. The clamp keeps it in range.
    biggestJump = std::max(biggestJump, std::acos(std::clamp(glm::dot(f, last), -1.0f, 1.0f)));
    last = f;
  });
  EXPECT_LT(glm::degrees(biggestJump), 3.0f) << "no snapping from frame to frame";
  // It lags the car's heading a little in the turn, then lines up.
  rig.hold("right", false);
  rig.run(3.0);
  EXPECT_GT(glm::dot(cam->transform().forward(), car->transform().forward()), 0.9f);
}

TEST_F(ChaseCameraTest, OffItStaysWhereTheGamePutsItAndOnAgainItEasesBack) {
  rig.run(1.0);
  cam->SetCameraFollowing(false);
  GameObject& mount = rig.world.createObject("CameraPosition");
  mount.transform().setPosition({100, 40, 100});
  // With a zero offset the camera takes the mount's exact position, which allows the exact
  // comparison below.
  cam->gameObject().attachTo(mount, glm::vec3(0.0f), glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0)));
  rig.hold("accelerate", true);
  rig.run(2.0);
  EXPECT_EQ(cam->transform().position(), glm::vec3(100, 40, 100));
  cam->gameObject().setParent(nullptr);
  cam->SetCameraFollowing(true);
  rig.world.frame(VehicleRig::kFrame);
  // The camera was parked at a height of 40, so still being above 20 after one frame rules out a
  // jump straight to its seat.
  EXPECT_GT(cam->transform().position().y, 20.0f) << "the first frame back starts from where the camera was";
  rig.run(4.0);
  EXPECT_GT(horizontalGap(), cam->GetFollowDistance() - 0.1f);
  EXPECT_LT(horizontalGap(), cam->GetFollowDistance() * (1.0f + FollowRig::kMaxPull));
  EXPECT_NEAR(cam->transform().position().y - car->transform().position().y, cam->GetFollowHeight(), 0.6f);
}

TEST_F(ChaseCameraTest, ANewTargetTakesTheCameraWithoutASwingFromTheOldOne) {
  rig.run(1.0);
  GameObject* other = rig.spawn("vehicles/Vehicle2", {200, 0, 300}, 90.0f);
  cam->SetCameraTarget(other);
  rig.run(2.0);
  // Measured by hand because horizontalGap refers to the first car.
  EXPECT_NEAR(glm::distance(flat(cam->transform().position()), flat(other->transform().position())),
              cam->GetFollowDistance(), 0.1f);
}

// The lag behind a car that sets off at a steady speed: it grows while the car gathers speed,
// then settles on its share of the distance without swinging below it or wobbling, at a smooth
// frame rate and a choppy one.
TEST(FollowRigLag, SettlesWithoutSwingingAtAnyFrameTime) {
  for (const float dt : {1.0f / 60.0f, 1.0f / 15.0f, 0.25f}) {
    FollowRig rig;
    const FollowRig::Settings s;
    const glm::vec3 forward(0, 0, 1), velocity(0, 0, 30);
    glm::vec3 at(0.0f);
    rig.snap(at, forward, s);
    std::vector<float> pulls;
    for (float t = 0.0f; t < 12.0f; t += dt) {
      // The position advances by the same velocity that is passed to step, so the two agree. At
      // the coarsest frame time that is 7.5 m per step, against 0.5 m at the finest.
      at += velocity * dt;
      rig.step(at, forward, s, dt, &velocity);
      ASSERT_TRUE(std::isfinite(rig.pull())) << "dt " << dt;
      pulls.push_back(rig.pull());
    }
    const float settled = pulls.back();
    EXPECT_GT(settled, 0.5f) << "dt " << dt << ": no lag at speed";
    EXPECT_LE(settled, FollowRig::kMaxPull * s.distance + 1e-4f);
    const auto peak = std::max_element(pulls.begin(), pulls.end());
    EXPECT_GT(*peak, settled + 0.2f) << "dt " << dt << ": setting off pulls the car further ahead";
    // From the peak on, no value may exceed the one before it by more than rounding: 1.5, 1.2, 1.3
    // would fail. Stopping when it + 1 reaches the end keeps the look-ahead inside the vector.
    for (auto it = peak; it + 1 != pulls.end(); ++it)
      ASSERT_LE(*(it + 1), *it + 1e-4f) << "dt " << dt << ": the lag wobbles on its way back";
  }
}

}  // namespace
}  // namespace engine::testing
