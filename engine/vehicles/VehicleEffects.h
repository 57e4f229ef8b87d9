// What a vehicle throws off where the game is drawn: tyre smoke, dust, nitro flames, sparks and skid marks.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/WindowDressing.h"

namespace engine {

class CarController;
class GameObject;
class MeshRenderer;

// On a vehicle with a CarController. In a headless run it only remembers its last scrape; in
// the window it reads the wheels and the body every drawn frame: a wheel that slides smokes
// and leaves a mark, a grounded wheel at speed raises `dust` (0 on a road, up to 1 on sand),
// a boost spits flames from the exhaust (the child "NOS", else the tail) and a scrape at speed
// throws sparks. The particles live in world space under one object of the vehicle's scene,
// "<vehicle> Effects": one mesh per kind, rebuilt each frame, so a car costs a few draws.
class VehicleEffects : public WindowDressing {
 public:
  float dust = 0.0f;
  float smoke = 1.0f;   // 0 … 1: tyre smoke when sliding
  int skidMarks = 240;  // mark pieces kept; 0: none

  void dress() override;
  void onCollisionEnter(const Collision& c) override { scraped(c); }
  void onCollisionStay(const Collision& c) override { scraped(c); }
  void onDestroy() override;
  // How many particles of each kind are alive and skid pieces kept (for tests).
  size_t particles() const;
  size_t marks() const { return marks_.size() / 6; }

 private:
  enum Kind { kSmoke, kDust, kFlame, kSpark, kKinds };
  void scraped(const Collision& c);
  void setUp();
  void emitWheels(CarController& car, float dt);
  void emitFlames(CarController& car, float dt);
  void emitSparks(float dt);
  void layMark(int wheel, const glm::vec3& at, const glm::vec3& side, bool sliding);
  float random(float lo, float hi);

  Ref<GameObject> root_;
  std::array<std::unique_ptr<ParticleBatch>, kKinds> batches_;
  std::array<MeshRenderer*, kKinds> meshes_{};
  MeshRenderer* marksMesh_ = nullptr;
  std::vector<glm::vec3> marks_;  // six corners a piece, oldest first
  std::array<glm::vec3, 4> lastMark_{};
  std::array<bool, 4> marking_{};
  std::array<float, kKinds> owed_{};  // fractional particles carried to the next frame
  glm::vec3 scrapePoint_{0.0f};
  double scrapeTime_ = -1e9;
  float scrapeSpeed_ = 0.0f;
  std::uint32_t seed_ = 0x2545F491u;
  bool ready_ = false;
};

}  // namespace engine
