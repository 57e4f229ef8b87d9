// A batch of short-lived particles of one colour, written into one mesh: smoke, dust, sparks, flames, confetti.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class MeshRenderer;

struct ParticleSpawn {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float life = 1.0f;       // seconds
  float startSize = 0.3f;  // metres across at birth …
  float endSize = 1.0f;    // … and at the end of its life
};

// Particles are small low-poly octahedra in world space, grown from startSize to endSize and
// shrunk away at the very end, so a batch needs no per-particle alpha and stays one draw.
// The oldest particle gives way when the batch is full.
class ParticleBatch {
 public:
  explicit ParticleBatch(size_t capacity = 200, float gravity = 0.0f, float drag = 0.5f)
      : capacity_(capacity), gravity_(gravity), drag_(drag) {}
  void emit(const ParticleSpawn& p);
  // Ages and moves every particle by dt seconds; dead ones go.
  void advance(float dt);
  // Rewrites the renderer's triangles (empty when none is alive).
  void writeInto(MeshRenderer& mesh) const;
  size_t alive() const { return particles_.size(); }
  void clear() { particles_.clear(); }

 private:
  struct Particle {
    glm::vec3 position, velocity;
    float age, life, startSize, endSize, spin;
  };
  std::vector<Particle> particles_;
  size_t capacity_;
  float gravity_, drag_;
  std::uint32_t spins_ = 0;
};

}  // namespace engine
