// The sky's gradient, clouds and far hills drawn once into a cube map and looked up every frame.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {

// What the baked sky looks like; the cube is drawn again whenever one of these changes.
struct SkyLook {
  glm::vec3 zenith{0.0f}, horizon{0.0f}, groundLit{0.0f};
  float clouds = 0.0f, hills = 0.0f, hillSeed = 0.0f;
  bool operator==(const SkyLook&) const = default;
};

class SkyCube {
 public:
  SkyCube() = default;
  ~SkyCube();
  SkyCube(const SkyCube&) = delete;
  SkyCube& operator=(const SkyCube&) = delete;

  // Compiles the baking program; needs a current GL context. False with the reason.
  bool init(std::string* error);
  // Draws the cube when the look changed since the last time (noise: the tiling noise image).
  // Leaves the framebuffer unbound; the caller binds its own target afterwards.
  void update(const SkyLook& look, GLuint noise);
  GLuint texture() const { return cube_; }
  int bakes() const { return bakes_; }

  static constexpr int kFaceSize = 512;

 private:
  GlProgram bake_;
  GLuint cube_ = 0, fbo_ = 0, vao_ = 0;
  SkyLook look_;
  bool baked_ = false;
  int bakes_ = 0;
};

}  // namespace engine
