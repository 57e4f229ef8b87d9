// Framebuffer set-up.
#include "engine/render/gl/RenderTarget.h"

namespace engine {

namespace {
// A new texture of that size and format, filtered linearly, clamped at its edges as `wrap` says
// (S and T alike), and left bound.
GLuint newTexture(GLint internalFormat, int width, int height, GLenum format, GLenum type, GLint wrap) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The null pointer reserves storage without filling it. Level 0 alone is enough because the
  // linear filters below read no mipmaps; a mipmap filter would leave the texture incomplete.
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return texture;
}
}  // namespace

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  // Zeroed names let release run again without deleting anything twice, and a zero fbo_ makes the
  // next ensure build afresh.
  fbo_ = color_ = depth_ = depthRb_ = 0;
  width_ = height_ = 0;
}

// A match returns without touching the framebuffer binding, while a rebuild ends on framebuffer 0,
// so callers bind the target themselves before drawing.
bool RenderTarget::ensure(int width, int height, Kind kind, int depthBits) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (fbo_ && width == width_ && height == height_ && kind == kind_ && depthBits == depthBits_) return true;
  release();
  width_ = width;
  height_ = height;
  kind_ = kind;
  depthBits_ = depthBits;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (kind == Kind::ColorDepth) {
    color_ = newTexture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width,
                          height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  } else {
    depth_ = newTexture(GL_DEPTH_COMPONENT24, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, GL_CLAMP_TO_BORDER);
    // Lookups outside the map read depth 1, and a reference of at most 1 passes the LEQUAL
    // comparison, so places beyond the map's edge count as lit.
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // There is no colour attachment here, so drawing and reading colour are both switched off for
    // this framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A refused set-up clears fbo_ as well, so the next call tries again instead of taking the early
  // return.
  if (!ok) release();
  return ok;
}

void RenderTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

}  // namespace engine
