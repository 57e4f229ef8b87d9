// Puffs of smoke and fire: a looping rise of the object's children.
#include "engine/effects/SmokePuffs.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Animates the object's children as puffs, working out position, size and alpha afresh from
// elapsed time in each update. start() records the children's colours before update() fades them,
// and onEnable() restarts the clock.
void SmokePuffs::start() {
  colours_.clear();
  for (auto& child : gameObject().children()) {
    auto* r = child->getComponent<MeshRenderer>();
    colours_.push_back(r ? r->color : glm::vec4(1.0f));
  }
}

void SmokePuffs::onEnable() { startedAt_ = world().time().time; }

void SmokePuffs::update() {
  const auto& puffs = gameObject().children();
  const size_t n = puffs.size();
  if (n == 0 || period <= 0.0f) return;
  const float t = static_cast<float>(world().time().time - startedAt_) / period;
  for (size_t k = 0; k < n; ++k) {
    const float offset = static_cast<float>(k) / static_cast<float>(n);
    // Looping with four children, child 2 has offset 0.5, so t = 0.75 gives phase 0.25. With once,
    // it starts 0.15 of a period late instead.
    float phase = once ? std::min(t - offset * 0.3f, 1.0f) : t + offset - std::floor(t + offset);
    if (phase < 0.0f) phase = 0.0f;
    GameObject& puff = *puffs[k];
    const float angle = 2.4f * static_cast<float>(k);
    puff.transform().setLocalPosition(
        glm::vec3(std::cos(angle) * spread * phase, rise * phase, std::sin(angle) * spread * phase));
    puff.transform().setLocalScale(glm::vec3(startSize * (1.0f + (grow - 1.0f) * phase)));
    if (auto* r = puff.getComponent<MeshRenderer>(); r && k < colours_.size()) {
      // Starting from the stored colour keeps the fade from compounding frame after frame.
      r->color = colours_[k];
      r->color.a *= once && phase >= 1.0f ? 0.0f : 1.0f - phase;
    }
  }
}

}  // namespace engine
