// The vehicle controller on every car: driving on/off, speed, top speed, torque, nitro and the wheel parts.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/vehicles/CarPhysics.h"
#include "engine/vehicles/DriveInput.h"
#include "engine/vehicles/GearBox.h"

namespace engine {

class DrivingButtons;
class GameObject;
class PhysicsWorld;
class RigidBody;
class VehicleDriver;
class WheelCollider;

// Sits next to the car's RigidBody. Its wheels are the WheelCollider children, the four of a car
// named "WheelFL", "WheelFR", "WheelRL", "WheelRR". Input comes from the car's active driver
// (DrivingBot, AIDriver) or, for the player's car, from the scene's DrivingButtons (or the world's
// held inputs when the scene has none). Disabling the component switches the whole controller
// off: the car then rolls as a plain body.
//
// The operation names below are the ones the game's controllers call.
class CarController : public Component {
 public:
  // Scene fields (read when the car starts; the setters below change them live).
  float engineTorque = 6000.0f;
  float topSpeed = 220.0f;  // km/h: GetSpeed is |velocity| × 3.6 with metres as world units
  float maxSteerAngle = 34.0f;
  float brakeDeceleration = 14.0f;
  float grip = 1.9f;
  float nitroAcceleration = 9.0f;
  float nitroCapacity = 4.0f;  // seconds of boost in the car's own reserve
  bool playerControlled = true;

  CarController();
  ~CarController() override;

  // --- The game's operations ---
  void SetDrivingEnabled(bool on) { drivingEnabled_ = on; }
  bool drivingEnabled() const { return drivingEnabled_; }
  float GetSpeed() const;
  float GetTopSpeed() const { return topSpeed; }
  void SetTopSpeed(float kmh);
  void SetEngineTorque(float torque);
  float getEngineTorque() const { return engineTorque; }
  // Front-left, front-right, rear-left, rear-right; null where the vehicle has no such wheel.
  std::array<GameObject*, 4> wheelColliderObjects() const;
  std::array<GameObject*, 4> wheelModelObjects() const;

  // --- Engine side ---
  RigidBody* rigidBody() const { return body_; }
  CarPhysics* physics() const { return physics_.get(); }
  const DriveInput& currentInput() const { return input_; }
  glm::vec3 velocity() const;  // the velocity the car moves with, m/s
  float forwardSpeed() const;  // m/s along the car's forward axis
  bool boosting() const;
  float nitroReserve() const;
  int groundedWheels() const;
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }
  // The gear and revs the engine note follows.
  const GearBox& gearBox() const { return gearBox_; }
  // The driver in charge this step, or null for the player's (or no) input.
  VehicleDriver* activeDriver() const;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void update() override;

 protected:
  // Lets a vehicle kind adjust the handling before the car first drives (bikes lean).
  virtual void configure(CarTuning& tuning) { (void)tuning; }
  // The wheel of a slot (0 FL, 1 FR, 2 RL, 3 RR).
  virtual WheelCollider* wheelInSlot(int slot) const;

 private:
  bool build();
  void attach();
  void detach();
  void applyFieldsToTuning();
  DriveInput playerInput();
  void poseWheelModels();
  void poseWaitingModels();

  // A wheel model's pose as the wheel stood at the last update, made when the model is next used.
  struct ModelPose final : Transform::Poser {
    const CarController* car = nullptr;
    size_t wheel = 0;
    float suspensionLength = 0.0f, steerAngle = 0.0f, spin = 0.0f;
    Ref<GameObject> model;  // the model whose pose waits, if any
    glm::vec3 localPosition() const;
    glm::quat localRotation() const;
    void pose(Transform& t) override;
  };

  RigidBody* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<CarPhysics> physics_;
  std::vector<WheelCollider*> wheels_;
  std::vector<glm::vec3> hardpoints_;  // in the car object's local frame
  std::vector<glm::quat> modelRest_;   // each wheel model's rotation in the car at start
  std::vector<ModelPose> modelPoses_;  // one per wheel
  Ref<DrivingButtons> buttons_;
  double nextButtonsLookup_ = 0.0;
  DriveInput input_;
  GearBox gearBox_;
  // The object's drivers, looked up again only when the world's structure changes.
  mutable std::vector<VehicleDriver*> drivers_;
  mutable std::uint64_t driversVersion_ = 0;
  bool drivingEnabled_ = true;
  bool attached_ = false;
  float baseTopSpeed_ = 220.0f;
};

}  // namespace engine
