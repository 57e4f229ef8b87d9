// Draws a scene view with OpenGL: mirrors first, then the shadow map, the sky and the meshes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/SceneView.h"
#include "engine/render/gl/SkyCube.h"

namespace engine {

class GameObject;
struct Material;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders; needs a current GL context. False with the reason.
  bool init(std::string* error);
  // Draws v into out (which has v's aspect). The view's reflection sources are asked first.
  void render(const SceneView& v, RenderTarget& out);
  // Draws picture's colour over all of onto, scaled to its size with bilinear filtering.
  void drawScaled(const RenderTarget& picture, RenderTarget& onto);

  struct Stats {
    int drawCalls = 0;
    int reflectionPasses = 0;
    int shadowCasters = 0;
    int triangles = 0;        // drawn in colour: the view and its mirrors
    int shadowTriangles = 0;  // drawn into the shadow map
  };
  const Stats& stats() const { return stats_; }
  // How many times the sky's cube has been drawn (once per look of the sky).
  int skyBakes() const { return skyCube_.bakes(); }
  // A named texture: a mirror's render texture when one of that name exists, else the
  // procedural texture of that name.
  GLuint texture(const std::string& name);

 private:
  struct PassSetup {
    glm::mat4 view{1.0f}, projection{1.0f};
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool reverseWinding = false;
    bool pixelLights = true;
    bool sky = true;
    glm::vec4 background{0.0f};
    const GameObject* exclude = nullptr;
  };
  struct CustomMesh {
    std::weak_ptr<const char> owner;
    size_t count = 0;
    std::uint64_t sample = 0;
    std::unique_ptr<GlMesh> mesh;
    std::int64_t lastUsed = 0;
  };
  struct MirrorTarget {
    std::unique_ptr<RenderTarget> target;
    std::int64_t lastUsed = 0;
  };
  struct MeshUniforms {
    GLint model, normalMat, scale, color, emission, hasTex, texOffset, texScale, hasRefl, reflProj, gloss, isGround,
        hasUv;
  };

  // The lit mesh program, one for each shadow filter (see the mesh shader).
  struct MeshProgram {
    GlProgram program;
    MeshUniforms u{};
  };
  static constexpr int kShadowTaps[] = {0, 1, 4, 9};
  bool buildMeshProgram(int taps, std::string* error);
  void drawPass(const SceneView& v, const PassSetup& pass, RenderTarget& target);
  void drawSky(const SceneView& v, const PassSetup& pass);
  void drawItem(const DrawItem& item);
  void renderShadows(const SceneView& v);
  void renderReflections(const SceneView& v);
  const GlMesh* meshFor(const MeshRenderer& r);
  void pruneCaches();
  // The ground's colour as the eye sees it from afar: its material times its texture's mean.
  glm::vec3 groundColor(const SceneView& v);
  // The ground as the sun and the sky light it, for the ground beyond the drawn one and the hills.
  glm::vec3 groundLit(const SceneView& v);
  // The sky's cube drawn again when the scene's sky changed.
  void prepareSky(const SceneView& v);
  static float groundFogScale(const SceneView& v);
  GLuint noiseTexture();

  std::map<int, std::unique_ptr<MeshProgram>> meshPrograms_;
  MeshProgram* mesh_ = nullptr;  // the one the pass draws with
  GlProgram shadow_, skyAbove_, skyBelow_, copy_;
  SkyCube skyCube_;
  GLuint emptyVao_ = 0;
  std::map<int, std::unique_ptr<GlMesh>> primitives_;
  std::unordered_map<const MeshRenderer*, CustomMesh> custom_;
  std::unordered_map<std::string, GLuint> textures_;
  std::unordered_map<std::string, glm::vec3> textureMeans_;
  const Material* groundMaterial_ = nullptr;
  float anisotropy_ = 1.0f;
  GLuint noise_ = 0;
  GLuint sharpSampler_ = 0;  // anisotropic filtering for the high quality
  std::unordered_map<std::string, MirrorTarget> mirrors_;
  RenderTarget shadowMap_;
  bool shadowsReady_ = false;
  std::int64_t frame_ = 0;
  Stats stats_;
};

}  // namespace engine
