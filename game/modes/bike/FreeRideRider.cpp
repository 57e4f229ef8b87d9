// Falling off the city: back on the nearest street at rest, the camera with it.
#include "game/modes/bike/FreeRideRider.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/track/CityBuilder.h"
#include "engine/vehicles/BikeFollowCamera.h"

namespace game {

// Rescues a bike that has dropped out of the city. start() fills the references the scene left
// unset, fixedUpdate() checks the height at each physics step, and backOnStreet() moves bike and
// camera to the nearest street.
void FreeRideRider::start() {
  if (!city) city = engine::refTo(world().findObjectOfType<engine::CityBuilder>());
  if (!followCamera) followCamera = engine::refTo(world().findObjectOfType<engine::BikeFollowCamera>());
}

void FreeRideRider::fixedUpdate() {
  const glm::vec3 p = transform().position();
  // A NaN height fails every comparison, so it needs its own test.
  if (p.y < fallHeight || !std::isfinite(p.y)) backOnStreet();
}

void FreeRideRider::backOnStreet() {
  engine::CityBuilder* c = city.get();
  if (!c) return;
  glm::vec3 from = transform().position();
  // With no usable position to search from, the search starts at the city's own origin.
  if (!std::isfinite(from.x) || !std::isfinite(from.z)) from = c->transform().position();
  const engine::StreetPose street = c->nearestStreet(from);
  const glm::vec3 heading = transform().forward();
  // A street runs both ways: heading (0,0,-1) on direction (0,0,1) gives -1, so the direction is
  // flipped.
  const glm::vec3 dir = glm::dot(heading, street.direction) >= 0.0f ? street.direction : -street.direction;
  const glm::vec3 at = street.position + glm::vec3(0.0f, 0.3f, 0.0f);
  const glm::quat facing = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
  if (auto* body = gameObject().getComponent<engine::RigidBody>()) {
    // Without this the bike would keep its falling speed after the move.
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    body->teleport(at, facing);
  } else {
    transform().setPositionAndRotation(at, facing);
  }
  if (engine::BikeFollowCamera* cam = followCamera.get())
    cam->transform().setPosition(at - dir * 6.0f + glm::vec3(0, 2.5f, 0));
  ++falls;
  spdlog::info("FreeRideRider: back on the street at ({:.0f}, {:.0f})", at.x, at.z);
}

}  // namespace game
