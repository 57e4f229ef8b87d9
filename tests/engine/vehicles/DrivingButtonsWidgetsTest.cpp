// The on-screen steering widgets follow the chosen steering: wheel, buttons or tilt.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/vehicles/DrivingButtons.h"
#include "engine/vehicles/SteeringSettings.h"

using namespace engine;

// Goes through three settings of the wheel and tilt switches and checks which widgets are active
// after a frame: the wheel with wheel steering on, both buttons with neither switch on, and none
// of them with tilt on.
TEST(DrivingButtonsWidgets, ShowTheWheelOrTheButtonsOfTheChosenSteering) {
  World world{WorldConfig{"", 1}};
  GameObject& wheel = world.createObject("SteeringWheel");
  GameObject& left = world.createObject("LeftBtn");
  GameObject& right = world.createObject("RightBtn");
  auto& buttons = world.createObject("DrivingButtons").addComponent<DrivingButtons>();
  buttons.steeringWheel = wheel.ref();
  buttons.steerButtons = {left.ref(), right.ref()};
  SteeringSettings& steering = SteeringSettings::of(world);
  struct Case {
    bool wheelOn, tiltOn, wheelShown, buttonsShown;
  };
  for (const Case& c :
       {Case{false, false, false, true}, Case{true, false, true, false}, Case{false, true, false, false}}) {
    steering.SetWheelSteering(c.wheelOn);
    steering.SetTiltSteering(c.tiltOn);
    // The widgets are checked only after a frame has run. All cases share one world, so each also
    // has to undo what the last one showed.
    world.frame(1.0 / 60.0);
    EXPECT_EQ(wheel.activeSelf(), c.wheelShown);
    EXPECT_EQ(left.activeSelf(), c.buttonsShown);
    EXPECT_EQ(right.activeSelf(), c.buttonsShown);
  }
}
