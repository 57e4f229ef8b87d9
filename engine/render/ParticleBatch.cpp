// Particle batches: ageing, moving and meshing.
#include "engine/render/ParticleBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"

namespace engine {

// Keeps a capped list of particles, ages and moves them, and rebuilds one mesh from those still
// living. New particles go to the end, so the front one is the oldest and gives way when the batch
// is full. Removing particles as they reach their life keeps age / life below 1 when the mesh is
// written.
void ParticleBatch::emit(const ParticleSpawn& p) {
  // The negated test turns away a NaN life as well as zero or less, since writeInto divides by it.
  if (capacity_ == 0 || !(p.life > 0.0f)) return;
  if (particles_.size() >= capacity_) particles_.erase(particles_.begin());
  spins_ = spins_ * 1664525u + 1013904223u;  // each particle turned its own way
  const float spin = static_cast<float>(spins_ >> 8) / 16777216.0f * 6.2831853f;
  particles_.push_back({p.position, p.velocity, 0.0f, p.life, p.startSize, p.endSize, spin});
}

void ParticleBatch::advance(float dt) {
  if (!(dt > 0.0f)) return;
  // Exponential decay makes drag independent of the step: two steps of 0.5 s slow a particle as
  // much as one of 1 s.
  const float keep = std::exp(-drag_ * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * keep + glm::vec3(0.0f, -gravity_ * dt, 0.0f);
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
}

void ParticleBatch::writeInto(MeshRenderer& mesh) const {
  mesh.vertices.clear();
  mesh.normals.clear();
  mesh.uvs.clear();
  mesh.vertices.reserve(particles_.size() * 24);
  static constexpr int kFaces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                       {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
  float reach = 0.0f;
  for (const Particle& p : particles_) {
    const float t = p.age / p.life;
    // Grows over its life, then shrinks away in its last fifth.
    const float size = glm::mix(p.startSize, p.endSize, std::sqrt(t)) * std::min(1.0f, (1.0f - t) * 5.0f);
    const float h = size * 0.5f, c = std::cos(p.spin) * h, s = std::sin(p.spin) * h;
    const glm::vec3 v[6] = {p.position + glm::vec3(c, 0, s),  p.position - glm::vec3(c, 0, s),
                            p.position + glm::vec3(0, h, 0),  p.position - glm::vec3(0, h, 0),
                            p.position + glm::vec3(-s, 0, c), p.position - glm::vec3(-s, 0, c)};
    for (const auto& f : kFaces)
      for (int k : f) mesh.vertices.push_back(v[k]);
    // Measured from the mesh's origin, so it covers the farthest particle wherever the batch has
    // drifted.
    reach = std::max(reach, glm::length(p.position) + h);
  }
  // Fresh triangles every frame: the drawn mesh follows them whenever their count or corners change.
  mesh.boundingRadius = reach;
}

}  // namespace engine
