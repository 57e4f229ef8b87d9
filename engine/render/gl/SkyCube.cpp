// Baking the sky's cube map, face by face.
#include "engine/render/gl/SkyCube.h"

#include <array>

#include "engine/render/gl/SceneShaders.h"

namespace engine {

namespace {

// For each face (+X, −X, +Y, −Y, +Z, −Z), the direction through a point (u, v) of its square,
// as OpenGL lays the faces out: direction = face · (u, v, 1).
const std::array<glm::mat3, 6>& faceTurns() {
  // The three vectors are columns: what u adds, what v adds, and the face's centre. On +X the
  // point (1, 0) gives (0, 0, -1) + (1, 0, 0) = (1, 0, -1), the edge shared with -Z.
  static const std::array<glm::mat3, 6> turns = {
      glm::mat3(glm::vec3(0, 0, -1), glm::vec3(0, -1, 0), glm::vec3(1, 0, 0)),
      glm::mat3(glm::vec3(0, 0, 1), glm::vec3(0, -1, 0), glm::vec3(-1, 0, 0)),
      glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)),
      glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, -1, 0)),
      glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)),
      glm::mat3(glm::vec3(-1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 0, -1)),
  };
  return turns;
}

}  // namespace

SkyCube::~SkyCube() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (cube_) glDeleteTextures(1, &cube_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyCube::init(std::string* error) {
  // Built before any GL object is made, so after a failure `cube_` is still 0 and `update` does
  // nothing.
  if (!bake_.build(shaders::kSkyVertex, shaders::withCommon(shaders::kSkyBakeFragmentBody).c_str(), error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  // Half floats: the lit cloud tops go a little above 1 before the tone curve rolls them off.
  for (int face = 0; face < 6; ++face)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA16F, kFaceSize, kFaceSize, 0, GL_RGBA, GL_HALF_FLOAT,
                 nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  // This is a setting of the whole context, not of this texture. It lets filtering reach across
  // face edges, which would otherwise show as lines in the sky.
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  bake_.use();
  bake_.set("uNoise", 0);
  return true;
}

void SkyCube::update(const SkyLook& look, GLuint noise) {
  // `baked_` forces the first bake even when the look equals the default one. The noise image is
  // not compared, so a different one alone does not redraw the cube.
  if (!cube_ || (baked_ && look == look_)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kFaceSize, kFaceSize);
  // Depth test, blending and culling stay off afterwards and the viewport keeps the face size, so
  // the next pass must set its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  bake_.use();
  bake_.set("uZenith", look.zenith);
  bake_.set("uHorizon", look.horizon);
  bake_.set("uGroundLit", look.groundLit);
  bake_.set("uClouds", look.clouds);
  bake_.set("uHills", look.hills);
  bake_.set("uHillSeed", look.hillSeed);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, noise);
  glBindVertexArray(vao_);
  for (int face = 0; face < 6; ++face) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cube_, 0);
    bake_.set("uFace", faceTurns()[static_cast<size_t>(face)]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Clearing the depth buffer obeys this mask, so leaving it off would make later depth clears do
  // nothing.
  glDepthMask(GL_TRUE);
  look_ = look;
  baked_ = true;
  ++bakes_;
}

}  // namespace engine
