// The driving buttons and the shared steering settings: which held input and analog value drive the car.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"

namespace engine {
namespace {

// Checks how held keys, the analog value and the steering settings combine into the input a car
// receives. The steering cases run from a table, each setting up its own world, settings and
// inputs before reading the result once. The remaining tests cover which steering mode wins when
// both switches are on, and how pedals and nitro are read.
struct SteerCase {
  bool wheel, tilt;
  const char* key;  // held key, or ""
  float analog;     // the on-screen wheel or the tilt
  float expected;
};

class SteeringTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteeringTest, TheChosenSteeringDecidesWhetherTheAnalogValueCounts) {
  const SteerCase c = GetParam();
  // A new world for each case keeps held keys and steering switches from leaking into the next.
  World world(WorldConfig{"", 1});
  SteeringSettings& s = SteeringSettings::of(world);
  s.SetWheelSteering(c.wheel);
  s.SetTiltSteering(c.tilt);
  if (*c.key) world.input().setHeld(c.key, true);
  world.input().setAnalogSteer(c.analog);
  EXPECT_FLOAT_EQ(DrivingButtons::readFrom(world.input(), s, 0.0f).steer, c.expected);
}

// With buttons, left and 0.6 must give -1; had the analog value counted, the sum would be -0.4.
// With the wheel, right and 0.5 add up to 1.5 and clamp to 1.
INSTANTIATE_TEST_SUITE_P(Modes, SteeringTest,
                         ::testing::Values(SteerCase{false, false, "", 0.6f, 0.0f},       // buttons: no analog
                                           SteerCase{false, false, "left", 0.6f, -1.0f},  // buttons: keys
                                           SteerCase{true, false, "", 0.6f, 0.6f},        // the wheel
                                           SteerCase{false, true, "", -0.4f, -0.4f},      // tilting
                                           SteerCase{true, true, "right", 0.5f, 1.0f},    // keys add, clamped
                                           SteerCase{false, true, "", -3.0f, -1.0f}));

TEST(SteeringSettingsTest, OneRecordPerRunAndTheWheelWinsOverTilt) {
  World world(WorldConfig{"", 1});
  SteeringSettings& a = SteeringSettings::of(world);
  EXPECT_EQ(&a, &SteeringSettings::of(world));
  EXPECT_EQ(a.mode(), SteeringSettings::Mode::Buttons);
  a.SetTiltSteering(true);
  EXPECT_EQ(a.mode(), SteeringSettings::Mode::Tilt);
  // Tilt is still on here, so this shows precedence rather than a plain switch.
  a.SetWheelSteering(true);
  EXPECT_EQ(a.mode(), SteeringSettings::Mode::Wheel);
}

TEST(DrivingButtonsTest, PedalsAndNitroComeFromHeldInputsAndTheNitroValue) {
  World world(WorldConfig{"", 1});
  GameObject& o = world.createObject("mobilebuttons");
  auto& buttons = o.addComponent<DrivingButtons>();
  EXPECT_EQ(DrivingButtons::find(world), &buttons);
  DriveInput in = buttons.read();
  EXPECT_FALSE(in.any());
  world.input().setHeld("accelerate", true);
  world.input().setHeld("brake", true);
  in = buttons.read();
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.brake, 1.0f);
  buttons.SetNitroInput(2.5f);
  EXPECT_FLOAT_EQ(buttons.read().nitro, 2.5f);
  // Back to zero first, so the nitro read at the end can come only from the held input.
  buttons.SetNitroInput(0.0f);
  EXPECT_FLOAT_EQ(buttons.read().nitro, 0.0f);
  world.input().setHeld("nitro", true);  // the keyboard or a script's "hold nitro"
  EXPECT_GT(buttons.read().nitro, 1.5f);
}

}  // namespace
}  // namespace engine
