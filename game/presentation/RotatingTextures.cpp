// The per-frame texture offset.
#include "game/presentation/RotatingTextures.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace game {

// Looks up the renderer and its shared material afresh each frame and writes nothing when either
// is absent; a 0.02 s frame with ScrollX 0.5 gives 0.01.
void RotatingTextures::update() {
  auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
  engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
  if (!material) return;
  const float dt = static_cast<float>(world().time().deltaTime);
  material->textureOffset = glm::vec2(dt * ScrollX, dt * ScrollY);
}

}  // namespace game
