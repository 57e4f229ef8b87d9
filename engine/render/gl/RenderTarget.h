// An off-screen framebuffer: a colour texture with depth, or a depth texture alone (shadows).
#pragma once
#include "engine/render/gl/GlApi.h"

namespace engine {

class RenderTarget {
 public:
  enum class Kind { ColorDepth, ShadowDepth };
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // (Re)creates the buffers when the size or kind changed; false if the driver refused.
  bool ensure(int width, int height, Kind kind, int depthBits = 24);
  void bind() const;
  GLuint framebuffer() const { return fbo_; }
  GLuint colorTexture() const { return color_; }
  GLuint depthTexture() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, depthRb_ = 0;
  int width_ = 0, height_ = 0, depthBits_ = 0;
  Kind kind_ = Kind::ColorDepth;
};

}  // namespace engine
