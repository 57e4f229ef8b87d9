// The scene's on-screen driving buttons: held inputs from the window or a script, plus the nitro value.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/DriveInput.h"

namespace engine {

class Input;
class SteeringSettings;

class DrivingButtons : public Component {
 public:
  // The value a held "nitro" input stands for, the same the nitro button sets.
  static constexpr float kHeldNitro = 2.5f;

  // The on-screen steering widgets: the wheel shows only while wheel steering is chosen,
  // the left and right buttons only while button steering is.
  Ref<GameObject> steeringWheel;
  std::vector<Ref<GameObject>> steerButtons;

  void SetNitroInput(float value) { nitroInput_ = value; }
  float nitroInput() const { return nitroInput_; }

  // The player's input this step, read from the world's held inputs and the steering settings.
  DriveInput read() const;
  // The same mapping for a scene without buttons (tests, tools).
  static DriveInput readFrom(const Input& input, const SteeringSettings& steering, float nitroInput);
  // The scene's buttons, or null.
  static DrivingButtons* find(World& world);

  void lateUpdate() override;

 private:
  float nitroInput_ = 0.0f;
};

}  // namespace engine
