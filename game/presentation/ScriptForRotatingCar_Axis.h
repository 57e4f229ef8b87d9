// Spins a showroom car on its body: a steady torque each physics step.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

namespace game {

// The torque is 100 times the object's up direction, handed to the body as a torque in
// the body's own frame, so a tilted car turns about a tilted axis twice over.
class ScriptForRotatingCar_Axis : public engine::Component {
 public:
  engine::Ref<engine::RigidBody> rb;  // its own rigid body, taken when it starts
  float torque = 0.0f;                // kept from the scenes; the torque is fixed

  void start() override;
  void fixedUpdate() override;
};

}  // namespace game
