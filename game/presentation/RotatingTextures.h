// Writes a small main-texture offset on its renderer's material every frame.
#pragma once
#include "engine/core/Component.h"

namespace game {

// The offset is frame time times the scroll speeds, written anew each frame rather than
// accumulated, so the texture only trembles around a fixed place; the scrolling props use
// textureMoving. The material is the renderer's shared one, so every user sees the offset.
class RotatingTextures : public engine::Component {
 public:
  float ScrollX = 0.0f;
  float ScrollY = 0.0f;
  void update() override;
};

}  // namespace game
