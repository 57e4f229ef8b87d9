// Starting and stopping the nitro, its top-speed climb and the camera's ease.
#include "game/foundation/NitroBoost.h"

#include <glm/glm.hpp>

#include "engine/effects/RadialBlur.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/DeviceInfo.h"

namespace game {

namespace {

constexpr int kBlurMemoryMB = 1024;
constexpr float kNitroInput = 2.5f;
constexpr float kNitroTorque = 7000.0f;
constexpr float kTopSpeedCap = 3000.0f;
constexpr float kTopSpeedStep = 50.0f;
constexpr float kTopSpeedRestart = 2400.0f;

void showBlur(engine::World& world, engine::RadialBlur* blur, bool on) {
  // The comparison is strict: a device reporting exactly 1024 MB gets no blur.
  if (blur && DeviceInfo(world).memoryMB() > kBlurMemoryMB) blur->setEnabled(on);
}

}  // namespace

void NitroBoost::start(engine::World& world, const Parts& parts) {
  showBlur(world, parts.blur, true);
  if (parts.buttons) parts.buttons->SetNitroInput(kNitroInput);
  if (parts.car) parts.car->SetEngineTorque(kNitroTorque);
}

// Nothing is remembered from before the boost, so the caller passes the normal values. The top
// speed needs restoring too, because raiseTopSpeed changes it during the boost.
void NitroBoost::stop(engine::World& world, const Parts& parts, float topSpeed, float torque) {
  showBlur(world, parts.blur, false);
  if (parts.buttons) parts.buttons->SetNitroInput(0.0f);
  if (parts.car) {
    parts.car->SetTopSpeed(topSpeed);
    parts.car->SetEngineTorque(torque);
  }
}

void NitroBoost::raiseTopSpeed(engine::CarController* car) {
  if (!car) return;
  const float top = car->GetTopSpeed();
  // The cap is tested before the step: 3000 still becomes 3050, and the following call drops to
  // 2400.
  car->SetTopSpeed(top <= kTopSpeedCap ? top + kTopSpeedStep : kTopSpeedRestart);
}

void NitroBoost::easeFollowDistance(engine::ChaseCamera* chase, double deltaTime, float distance) {
  if (!chase) return;
  // At 0.02 s a frame t is 0.06, so a camera at 5 heading for 10 moves to 5.3. The clamp makes
  // frames longer than a third of a second land on the target instead of overshooting.
  const float t = glm::clamp(static_cast<float>(deltaTime) * 3.0f, 0.0f, 1.0f);
  const float d = chase->GetFollowDistance();
  chase->SetFollowDistance(d + (distance - d) * t);
}

}  // namespace game
