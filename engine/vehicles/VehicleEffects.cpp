// Vehicle effects: reading the wheels and the body, emitting into the batches, laying skid marks.
#include "engine/vehicles/VehicleEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/WheelCollider.h"

namespace engine {

namespace {

constexpr float kSlideSpeed = 3.5f;  // m/s sideways before a tyre lets go
constexpr float kMarkLift = 0.04f;   // marks lie just above the road
constexpr float kMarkWidth = 0.28f;

struct Look {
  const char* name;
  glm::vec4 color;
  size_t capacity;
  float gravity, drag;
};

// setUp reads this table by kind index, so the rows must stand in the order of the kind constants
// used with batches_.
constexpr Look kLooks[] = {
    {"Smoke", {0.86f, 0.86f, 0.88f, 0.55f}, 160, -0.6f, 1.2f},
    {"Dust", {0.78f, 0.68f, 0.5f, 0.5f}, 140, 0.4f, 1.5f},
    {"Flame", {1.0f, 0.55f, 0.12f, 1.0f}, 60, -1.0f, 3.0f},
    {"Sparks", {1.0f, 0.86f, 0.35f, 1.0f}, 80, 9.8f, 0.3f},
};

}  // namespace

// A xorshift generator: a state of zero would stay zero for good. The shift by 8 leaves 24 bits of
// a 32-bit seed, which a float holds exactly, and 16777216 is 2 to the 24th, so the share runs
// from 0 to just under 1.
float VehicleEffects::random(float lo, float hi) {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void VehicleEffects::scraped(const Collision& c) {
  // Only a hit against something solid that is not another wheel's ground: a wall, a rail, a car.
  if (c.contacts.empty() || c.relativeSpeed() < 4.0f) return;
  const ContactPoint& p = c.contacts.front();
  // 0.7 is the cosine of about 46 degrees, so surfaces flatter than that are left out, whether
  // below or above the car.
  if (p.normal.y > 0.7f || p.normal.y < -0.7f) return;  // the road under the car, not a scrape
  // Only noted here; emitSparks throws the sparks from these values during the following frames.
  scrapePoint_ = p.point;
  scrapeTime_ = world().time().time;
  scrapeSpeed_ = c.relativeSpeed();
}

// Runs once, from the first `dress` that finds a car controller. The root goes into the world
// before the parts, which are adopted under it.
void VehicleEffects::setUp() {
  ready_ = true;
  auto root = std::make_unique<GameObject>(world(), gameObject().name() + " Effects");
  // The root has no parent, so the marks and particles, placed in world coordinates, are not
  // carried along by the car. It belongs to the car's scene and may vanish with it, hence the life
  // token.
  GameObject& r = world().adopt(std::move(root), nullptr, gameObject().scene());
  root_ = Ref<GameObject>(&r, r.lifeToken());
  auto part = [&](const char* name, const glm::vec4& color) {
    auto obj = std::make_unique<GameObject>(world(), name);
    auto& mesh = obj->addComponent<MeshRenderer>();
    mesh.shape = MeshShape::Custom;
    mesh.color = color;
    mesh.castShadows = false;
    world().adopt(std::move(obj), &r);
    // The scene owns the object, so this pointer lasts only as long as the root; `dress` checks
    // the root before using it.
    return &mesh;
  };
  for (int k = 0; k < kKinds; ++k) {
    batches_[k] = std::make_unique<ParticleBatch>(kLooks[k].capacity, kLooks[k].gravity, kLooks[k].drag);
    meshes_[k] = part(kLooks[k].name, kLooks[k].color);
  }
  if (skidMarks > 0) marksMesh_ = part("SkidMarks", glm::vec4(0.05f, 0.05f, 0.06f, 0.7f));
  // The address gives each vehicle its own random sequence. Its lowest bits are dropped, since
  // alignment leaves them much the same.
  seed_ ^= static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 4);
}

void VehicleEffects::onDestroy() {
  // The effects are not children of the vehicle, so they would outlive it if they were not
  // destroyed here.
  if (GameObject* r = root_.get()) world().destroy(r);
}

size_t VehicleEffects::particles() const {
  size_t n = 0;
  // The batches are null until setUp has run, and count as empty.
  for (const auto& b : batches_) n += b ? b->alive() : 0;
  return n;
}

void VehicleEffects::dress() {
  auto* car = gameObject().getComponent<CarController>();
  if (!car) return;
  if (!ready_) setUp();
  if (!root_.get()) return;  // the scene that held the effects is gone
  // Capped so that a long hitch does not release a burst of particles: at 0.1 s the flames owe 5
  // at most.
  const float dt = static_cast<float>(std::min(world().time().deltaTime, 0.1));
  if (dt > 0.0f) {
    emitWheels(*car, dt);
    emitFlames(*car, dt);
    emitSparks(dt);
    for (auto& b : batches_) b->advance(dt);
  }
  // Also runs when no time has passed, so the meshes keep showing the particles while the game
  // stands still.
  for (int k = 0; k < kKinds; ++k) batches_[k]->writeInto(*meshes_[k]);
}

void VehicleEffects::emitWheels(CarController& car, float dt) {
  const glm::vec3 v = car.velocity();
  const float speed = glm::length(v);
  const glm::vec3 right = transform().right();
  const float sideways = std::abs(glm::dot(v, right));
  const bool braking = car.currentInput().brake > 0.5f && glm::dot(v, transform().forward()) > 8.0f;
  const auto& wheels = car.wheels();
  for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
    const WheelCollider* w = wheels[i];
    const GameObject* model = w->model.get();
    const glm::vec3 centre = model ? model->transform().position() : w->transform().position();
    // Measured along the car's own up, so the point stays under the tyre on slopes and banked
    // roads.
    const glm::vec3 contact = centre - transform().up() * w->radius;
    // Sideways sliding counts for each wheel, hard braking only for those from index 2 on.
    const bool sliding = w->isGrounded() && speed > 4.0f && (sideways > kSlideSpeed || (braking && i >= 2));
    // Called for wheels that are not sliding too, since that is what ends their trail.
    if (skidMarks > 0) layMark(static_cast<int>(i), contact, right, sliding);
    if (sliding && smoke > 0.0f) {
      // owed_ carries fractions of a particle from frame to frame, so the rate does not hang on
      // the frame time. With smoke at 1 and 4 m/s sideways a wheel owes 20 a second: a third of a
      // particle at 60 frames a second. The wheels share the one account.
      owed_[kSmoke] += dt * 40.0f * smoke * std::min(1.0f, (sideways + (braking ? 4.0f : 0.0f)) / 8.0f);
      for (; owed_[kSmoke] >= 1.0f; owed_[kSmoke] -= 1.0f)
        batches_[kSmoke]->emit({contact + glm::vec3(random(-0.2f, 0.2f), 0.2f, random(-0.2f, 0.2f)),
                                v * 0.25f + glm::vec3(random(-0.6f, 0.6f), random(0.4f, 1.2f), random(-0.6f, 0.6f)),
                                random(0.9f, 1.6f), 0.35f, random(1.6f, 2.6f)});
    }
    if (w->isGrounded() && dust > 0.0f && speed > 6.0f && i >= 2) {
      // Grows with speed up to 25 m/s: with dust at 1, a wheel at 12.5 m/s owes 15 a second.
      owed_[kDust] += dt * 30.0f * dust * std::min(1.0f, speed / 25.0f);
      for (; owed_[kDust] >= 1.0f; owed_[kDust] -= 1.0f)
        batches_[kDust]->emit({contact + glm::vec3(0, 0.15f, 0),
                               -v * 0.15f + glm::vec3(random(-1.0f, 1.0f), random(0.5f, 1.6f), random(-1.0f, 1.0f)),
                               random(0.8f, 1.4f), 0.4f, random(1.8f, 3.0f)});
    }
  }
}

void VehicleEffects::emitFlames(CarController& car, float dt) {
  if (!car.boosting()) return;
  // A point behind the car's origin serves unless a direct child named "NOS" marks the place.
  glm::vec3 exhaust = transform().transformPoint(glm::vec3(0.0f, 0.5f, -2.2f));
  for (auto& child : gameObject().children())
    if (child->name() == "NOS") exhaust = child->transform().position();
  const glm::vec3 back = -transform().forward();
  owed_[kFlame] += dt * 50.0f;
  for (; owed_[kFlame] >= 1.0f; owed_[kFlame] -= 1.0f) {
    const float side = random(0.0f, 1.0f) < 0.5f ? -0.35f : 0.35f;
    batches_[kFlame]->emit(
        {exhaust + transform().right() * side,
         car.velocity() + back * random(5.0f, 9.0f) + glm::vec3(random(-0.5f, 0.5f), random(0.0f, 0.6f), 0),
         random(0.12f, 0.22f), 0.45f, 0.12f});
  }
}

void VehicleEffects::emitSparks(float /*dt*/) {
  if (world().time().time - scrapeTime_ > 0.12) return;
  // Counted per frame and not by time: a scrape at 4 m/s gives 2 sparks a frame, one at 20 m/s or
  // more gives 10.
  const int n = static_cast<int>(std::clamp(scrapeSpeed_ * 0.5f, 2.0f, 10.0f));
  for (int i = 0; i < n; ++i)
    batches_[kSpark]->emit({scrapePoint_, glm::vec3(random(-4.0f, 4.0f), random(1.5f, 5.0f), random(-4.0f, 4.0f)),
                            random(0.25f, 0.5f), 0.12f, 0.06f});
}

void VehicleEffects::layMark(int wheel, const glm::vec3& at, const glm::vec3& side, bool sliding) {
  const auto i = static_cast<size_t>(wheel);
  const glm::vec3 here = at + glm::vec3(0.0f, kMarkLift, 0.0f);
  // lastMark_ stays put until the wheel is 0.3 m away, so short steps add up: at 10 m/s and 60
  // frames a second a piece is laid every second frame.
  if (sliding && marking_[i] && glm::distance(here, lastMark_[i]) > 0.3f) {
    const glm::vec3 half = side * (kMarkWidth * 0.5f), a = lastMark_[i];
    // Two triangles facing up whichever way the car slides.
    glm::vec3 q[6] = {a - half, a + half, here + half, a - half, here + half, here - half};
    // A normal pointing down means the winding is reversed; swapping two corners of each triangle
    // turns it over.
    if (glm::cross(q[1] - q[0], q[2] - q[0]).y < 0.0f) {
      std::swap(q[1], q[2]);
      std::swap(q[4], q[5]);
    }
    marks_.insert(marks_.end(), q, q + 6);
    const size_t keep = static_cast<size_t>(skidMarks) * 6;
    // A piece is six vertices and skidMarks counts pieces, so the oldest go first and always as
    // whole triangles.
    if (marks_.size() > keep) marks_.erase(marks_.begin(), marks_.begin() + static_cast<long>(marks_.size() - keep));
    marksMesh_->vertices = marks_;
    // The radius is taken from the mesh's origin, so it must reach the farthest vertex, not just
    // span the trail.
    float reach = 0.0f;
    for (const glm::vec3& m : marks_) reach = std::max(reach, glm::length(m));
    marksMesh_->boundingRadius = reach;
    lastMark_[i] = here;
  } else if (!sliding || !marking_[i]) {
    // A new skid starts here without drawing, and a rolling wheel keeps moving its point along, so
    // no piece joins two separate skids.
    lastMark_[i] = here;
  }
  // Set last, because the branches above need the state of the previous call.
  marking_[i] = sliding;
}

}  // namespace engine
