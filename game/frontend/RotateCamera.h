// The showroom camera: orbits the stage, turns by itself, and follows a finger or mouse drag.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class RotateCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;  // the stage centre
  float distance = 10.0f;
  float xSpeed = 250.0f;
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float rotationSpeed = 0.0f;  // idle turn
  float x = 0.0f;              // orbit angle about the vertical axis, degrees
  float y = 0.0f;              // orbit angle about the horizontal axis, degrees
  bool EnableTouch = false;    // dragging allowed

  // Class-wide, as other showroom widgets look at them.
  static inline bool isDrag = false;
  static inline bool isMousePressed = false;

  // Pointer travel below this (in either direction) is a tap, not a drag.
  static constexpr float dragThresholdPixels = 5.0f;
  static constexpr double countingInterval = 0.02;

  void start() override;
  void update() override;
  void lateUpdate() override;

  void StartCounting();
  static float ClampAngle(float angle, float min, float max);

  // Pointer gestures, as the UI event stream reports them.
  void onPointerDown(const glm::vec2& position);
  void onPointerDrag();
  void onPointerUp(const glm::vec2& position);

  float xMoved() const { return xMouseMoved; }
  float yMoved() const { return yMouseMoved; }
  double dragCounter() const { return counter; }

 private:
  void placeCamera();
  void handlePointerEvents();

  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  double counter = 0.0;
  glm::vec2 mouseUpPosition{0.0f};
  glm::vec2 mouseDownPosition{0.0f};
  float xMouseMoved = 0.0f;
  float yMouseMoved = 0.0f;
};

}  // namespace game
