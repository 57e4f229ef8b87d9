// Showroom camera orbit and drag gestures.
#include "game/frontend/RotateCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

namespace {
constexpr float kTouchFactor = 0.008f;
constexpr float kMouseFactor = 0.02f;
constexpr float kIdleFactor = 0.02f;
// A mouse axis counts a tenth of a pixel per pixel moved, as desktop mouse axes do.
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr double kDragEndsAfter = 0.01;
constexpr float kStartPitch = 3.0f;
}  // namespace

float RotateCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

void RotateCamera::start() {
  isDrag = false;
  const glm::vec3 euler = transform().eulerAngles();
  x = euler.y;
  y = euler.x;
  // The camera carries no rigid body in our showroom, so there is no physics turn to stop.
  if (target) placeCamera();
  y = kStartPitch;
}

void RotateCamera::placeCamera() {
  rotation = engine::Transform::quatFromEuler(glm::vec3(y, x, 0.0f));
  position = target->transform().position() + rotation * glm::vec3(0.0f, 0.0f, -distance);
  transform().setPositionAndRotation(position, rotation);
}

void RotateCamera::update() { handlePointerEvents(); }

void RotateCamera::handlePointerEvents() {
  const engine::Input& in = world().input();
  // Two fingers pinch; they never turn the camera.
  if (in.touchDevice() && EnableTouch && in.touchCount() >= 2) isDrag = false;
  for (const engine::PointerEvent& e : in.pointerEvents()) {
    switch (e.type) {
      case engine::PointerEvent::Type::Down:
        onPointerDown(e.position);
        break;
      case engine::PointerEvent::Type::Drag:
        onPointerDrag();
        break;
      case engine::PointerEvent::Type::Up:
        onPointerUp(e.position);
        break;
    }
  }
}

void RotateCamera::onPointerDown(const glm::vec2& p) {
  mouseDownPosition = p;
  isMousePressed = true;
}

void RotateCamera::onPointerDrag() {
  cancelInvoke("StartCounting");
  counter = 0.0;
  if (EnableTouch) isDrag = true;
}

void RotateCamera::onPointerUp(const glm::vec2& p) {
  isMousePressed = false;
  mouseUpPosition = p;
  xMouseMoved = std::abs(mouseUpPosition.x - mouseDownPosition.x);
  yMouseMoved = std::abs(mouseUpPosition.y - mouseDownPosition.y);
  if (!EnableTouch) return;
  if (xMouseMoved >= dragThresholdPixels && yMouseMoved >= dragThresholdPixels) {
    // A real swipe coasts until the next tick, so the last movement still turns the camera.
    cancelInvoke("StartCounting");
    invokeRepeating("StartCounting", countingInterval, countingInterval, [this] { StartCounting(); });
  } else {
    isDrag = false;
  }
}

void RotateCamera::StartCounting() {
  counter += world().time().deltaTime;
  if (counter > kDragEndsAfter) isDrag = false;
}

void RotateCamera::lateUpdate() {
  if (!target) return;
  const engine::Input& in = world().input();
  if (isDrag) {
    const glm::vec2 d = in.pointerDelta();
    if (in.touchDevice()) {
      x += d.x * xSpeed * kTouchFactor;
      y += d.y * ySpeed * -kTouchFactor;
    } else {
      x += d.x * kMouseAxisPerPixel * xSpeed * kMouseFactor;
      y -= d.y * kMouseAxisPerPixel * ySpeed * kMouseFactor;
    }
  } else {
    x += rotationSpeed * static_cast<float>(world().time().deltaTime) * xSpeed * kIdleFactor;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  placeCamera();
}

}  // namespace game
