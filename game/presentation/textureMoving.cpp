// Texture scrolling on elapsed time.
#include "game/presentation/textureMoving.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void textureMoving::fixedUpdate() {
  if (!scroll) return;
  auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
  engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
  if (!material) return;
  // The offset is a function of the clock, so a stopped scroll resumes where the clock is.
  const float t = static_cast<float>(world().time().time);
  material->textureOffset = glm::vec2(t * horizontalScrollSpeed, t * verticalScrollSpeed);
}

void textureMoving::DoActivateTrigger() { scroll = !scroll; }

}  // namespace game
