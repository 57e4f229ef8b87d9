// Scene drawing passes.
#include "engine/render/gl/SceneRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionSource.h"
#include "engine/render/gl/ProceduralTexture.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine {

namespace {

// The samplers are tied to these units once, in init and buildMeshProgram; the passes must bind
// their textures to the same units.
constexpr int kUnitTexture = 0, kUnitShadow = 1, kUnitReflection = 2, kUnitSkyCube = 3;

// Averages red, green and blue to the range 0 to 1 and leaves alpha out. Two texels with red 255
// and 0 give 255 / (255 * 2) = 0.5. An empty image gives white, which changes nothing when
// multiplied in.
glm::vec3 meanOf(const TextureImage& img) {
  glm::dvec3 sum(0.0);
  const size_t n = img.rgba.size() / 4;
  for (size_t i = 0; i < n; ++i) sum += glm::dvec3(img.rgba[i * 4], img.rgba[i * 4 + 1], img.rgba[i * 4 + 2]);
  return n ? glm::vec3(sum / (255.0 * static_cast<double>(n))) : glm::vec3(1.0f);
}

}  // namespace

// Deleting GL names needs the context that made them, so it must still be current here.
SceneRenderer::~SceneRenderer() {
  for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (noise_) glDeleteTextures(1, &noise_);
  if (sharpSampler_) glDeleteSamplers(1, &sharpSampler_);
}

bool SceneRenderer::init(std::string* error) {
  for (int taps : kShadowTaps)
    if (!buildMeshProgram(taps, error)) return false;
  // The loop above must have built the variant for 0 taps, since at() throws when the key is
  // absent.
  mesh_ = meshPrograms_.at(0).get();
  if (!copy_.build(shaders::kCopyVertex, shaders::kCopyFragment, error)) return false;
  // Sampler uniforms are stored in the program, so setting them once while it is in use lasts for
  // all later draws.
  copy_.use();
  copy_.set("uPicture", kUnitTexture);
  if (!shadow_.build(shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
  if (!skyAbove_.build(shaders::kSkyPartVertex, shaders::withCommon(shaders::kSkyFragmentBody).c_str(), error))
    return false;
  if (!skyBelow_.build(shaders::kSkyPartVertex,
                       shaders::withCommon(shaders::kSkyFragmentBody, "#define SKY_BELOW\n").c_str(), error))
    return false;
  skyAbove_.use();
  skyAbove_.set("uSkyCube", kUnitSkyCube);
  skyBelow_.use();
  skyBelow_.set("uNoise", kUnitTexture);
  if (!skyCube_.init(error)) return false;
  // The copy and sky draws use no vertex attributes, but a core profile still wants some vertex
  // array bound.
  glGenVertexArrays(1, &emptyVao_);
  // Starts at 1 because a driver that doesn't know the query leaves the value as it was; the loop
  // below then clears the error it raised.
  GLfloat maxAniso = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAniso);
  while (glGetError() != GL_NO_ERROR) {
  }
  anisotropy_ = std::min(4.0f, maxAniso);
  if (anisotropy_ > 1.0f) {
    // Road and barrier stripes seen at a glancing angle stay sharp instead of blurring or
    // shimmering; software GL pays dearly for it, so only the high quality uses it.
    glGenSamplers(1, &sharpSampler_);
    glSamplerParameteri(sharpSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sharpSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sharpSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sharpSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameterf(sharpSampler_, GL_TEXTURE_MAX_ANISOTROPY, anisotropy_);
  }
  // Each mesh is stored under its enum value, so the order of this list is free. Custom is left
  // out because meshFor builds those shapes per renderer.
  for (MeshShape s : {MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Plane,
                      MeshShape::Capsule, MeshShape::Tyre, MeshShape::Rim})
    primitives_[static_cast<int>(s)] = std::make_unique<GlMesh>(PrimitiveMeshes::build(s));
  return true;
}

// Compiles one variant of the mesh shader with the tap count fixed by a define, and stores it
// under that count for drawPass to pick. A failed build adds nothing to meshPrograms_.
bool SceneRenderer::buildMeshProgram(int taps, std::string* error) {
  auto m = std::make_unique<MeshProgram>();
  const std::string defines = "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
  if (!m->program.build(shaders::kMeshVertex, shaders::withCommon(shaders::kMeshFragmentBody, defines.c_str()).c_str(),
                        error))
    return false;
  const GLuint p = m->program.id();
  // The locations fill MeshUniforms by position, so their order must follow its fields. A uniform
  // the shader doesn't use yields -1, which glUniform calls ignore.
  m->u = MeshUniforms{glGetUniformLocation(p, "uModel"),     glGetUniformLocation(p, "uNormalMat"),
                      glGetUniformLocation(p, "uScale"),     glGetUniformLocation(p, "uColor"),
                      glGetUniformLocation(p, "uEmission"),  glGetUniformLocation(p, "uHasTex"),
                      glGetUniformLocation(p, "uTexOffset"), glGetUniformLocation(p, "uTexScale"),
                      glGetUniformLocation(p, "uHasRefl"),   glGetUniformLocation(p, "uReflProj"),
                      glGetUniformLocation(p, "uGloss"),     glGetUniformLocation(p, "uIsGround"),
                      glGetUniformLocation(p, "uHasUv")};
  m->program.use();
  m->program.set("uTex", kUnitTexture);
  m->program.set("uShadow", kUnitShadow);
  m->program.set("uRefl", kUnitReflection);
  meshPrograms_[taps] = std::move(m);
  return true;
}

// Mirror names go first, so a material can show a reflection as its ordinary texture. Other names
// are generated once and cached; that first call also leaves the new texture bound on the active
// unit.
GLuint SceneRenderer::texture(const std::string& name) {
  if (auto m = mirrors_.find(name); m != mirrors_.end()) return m->second.target->colorTexture();
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  const TextureImage img = ProceduralTexture::generate(name);
  // The mean is taken while the pixels are still at hand; groundColor needs it and the image is
  // dropped afterwards.
  textureMeans_[name] = meanOf(img);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_.emplace(name, id);
  return id;
}

// Primitives are shared; custom meshes are cached by renderer address. A rebuild follows a new
// owner, vertex count or vertex sample, and uvs and normals are read only at that moment.
const GlMesh* SceneRenderer::meshFor(const MeshRenderer& r) {
  if (r.shape != MeshShape::Custom) return primitives_[static_cast<int>(r.shape)].get();
  CustomMesh& c = custom_[&r];
  const std::uint64_t sample = MeshRenderer::vertexSample(r.vertices);
  // A renderer that died and left its address to a new one must not reuse the old mesh.
  const bool stale = c.owner.expired() || c.owner.lock() != r.lifeToken();
  if (!c.mesh || stale || c.count != r.vertices.size() || c.sample != sample) {
    c.mesh = std::make_unique<GlMesh>(PrimitiveMeshes::fromTriangles(r.vertices, r.uvs, r.normals));
    c.owner = r.lifeToken();
    c.count = r.vertices.size();
    c.sample = sample;
  }
  c.lastUsed = frame_;
  return c.mesh.get();
}

// Drops entries unused for more than 120 frames. Because render calls this at multiples of 60, an
// entry last used in frame 10 survives frame 120 (110 frames old) and goes at frame 180.
void SceneRenderer::pruneCaches() {
  for (auto it = custom_.begin(); it != custom_.end();)
    it = frame_ - it->second.lastUsed > 120 ? custom_.erase(it) : std::next(it);
  for (auto it = mirrors_.begin(); it != mirrors_.end();)
    it = frame_ - it->second.lastUsed > 120 ? mirrors_.erase(it) : std::next(it);
}

void SceneRenderer::render(const SceneView& v, RenderTarget& out) {
  // Counted up before any pass, because mirrors are stamped with this number and drawItem accepts
  // only those stamped in the current frame.
  ++frame_;
  stats_ = Stats{};
  if (!v.valid) {
    out.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  // The order matters: the sky step also creates the ground texture, the shadow step decides
  // whether drawPass may use shadows, and mirrors must be filled before the main pass samples
  // them.
  prepareSky(v);
  renderShadows(v);
  renderReflections(v);
  PassSetup main;
  main.view = v.view;
  main.projection = v.projection;
  main.sky = v.clear == CameraClear::Sky;
  main.background = v.background;
  drawPass(v, main, out);
  glBindVertexArray(0);
  if (frame_ % 60 == 0) pruneCaches();
}

void SceneRenderer::drawScaled(const RenderTarget& picture, RenderTarget& onto) {
  // A textured triangle over the target: software GL does this for less than a scaling blit.
  onto.bind();
  // With the depth test off, the triangle can't be rejected by old depth values and writes none of
  // its own.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  copy_.use();
  glActiveTexture(GL_TEXTURE0 + kUnitTexture);
  glBindTexture(GL_TEXTURE_2D, picture.colorTexture());
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

void SceneRenderer::renderShadows(const SceneView& v) {
  // Cleared first, so that both early returns below leave drawPass without shadows instead of with
  // an old map.
  shadowsReady_ = false;
  if (v.quality.shadowMapSize <= 0) return;
  if (!shadowMap_.ensure(v.quality.shadowMapSize, v.quality.shadowMapSize, RenderTarget::Kind::ShadowDepth)) return;
  shadowMap_.bind();
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Without culling, both sides of a surface cast, so thin or open meshes throw shadows whichever
  // way they face the light.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces don't
  // shadow themselves.
  glPolygonOffset(1.5f, 2.0f);
  shadow_.use();
  shadow_.set("uLightViewProj", v.lightViewProjection);
  const GLint model = glGetUniformLocation(shadow_.id(), "uModel");
  for (const DrawItem& item : v.shadowCasters) {
    // Only the material's flag is asked here; an item that is see-through by its colour's alpha
    // alone still casts.
    if (item.material && item.material->transparent) continue;
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(item.model));
    const GlMesh* mesh = meshFor(*item.renderer);
    mesh->draw();
    ++stats_.drawCalls;
    stats_.shadowTriangles += mesh->indexCount() / 3;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats_.shadowCasters = static_cast<int>(v.shadowCasters.size());
  shadowsReady_ = true;
}

void SceneRenderer::renderReflections(const SceneView& v) {
  for (ReflectionSource* source : v.reflections) {
    ReflectionPass pass;
    // A source that declines is skipped without endReflection; one that accepts gets it even if
    // its target can't be made.
    if (!source->beginReflection(*v.camera, v.view, v.projection, v.aspect, pass)) continue;
    MirrorTarget& m = mirrors_[pass.texture];
    if (!m.target) m.target = std::make_unique<RenderTarget>();
    m.lastUsed = frame_;
    // At a scale of 0.5, a size of 512 becomes 256, while 20 would become 10 and is raised to 16.
    const int size = std::max(16, static_cast<int>(static_cast<float>(pass.size) * v.quality.reflectionScale));
    if (m.target->ensure(size, size, RenderTarget::Kind::ColorDepth, 16)) {
      PassSetup setup;
      setup.view = pass.view;
      setup.projection = pass.projection;
      setup.layerMask = pass.layerMask;
      setup.reverseWinding = pass.reverseWinding;
      setup.pixelLights = pass.pixelLights;
      setup.sky = pass.clearWithSky;
      setup.background = pass.background;
      // The mirror's own object stays out of its picture; it could block the view and would sample
      // the texture being drawn into.
      setup.exclude = &source->gameObject();
      drawPass(v, setup, *m.target);
      ++stats_.reflectionPasses;
    }
    source->endReflection();
  }
}

void SceneRenderer::drawSky(const SceneView& v, const PassSetup& pass) {
  // Drawn after the opaque meshes at the far plane: only the pixels nothing covers pay for it.
  glEnable(GL_DEPTH_TEST);
  // The sky lies at the far plane, where its depth equals the cleared value 1, so GL_LESS would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0 + kUnitSkyCube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_.texture());
  glActiveTexture(GL_TEXTURE0 + kUnitTexture);
  glBindTexture(GL_TEXTURE_2D, noiseTexture());
  glBindVertexArray(emptyVao_);
  // The cut to mat3 drops the camera's position, so the inverse turns screen points into pure
  // directions.
  const glm::mat4 invViewProj = glm::inverse(pass.projection * glm::mat4(glm::mat3(pass.view)));
  for (bool above : {true, false}) {
    const std::vector<glm::vec2> part = screenPartOfSky(invViewProj, above);
    // An empty part has nothing to draw, and &part[0] below needs at least one element.
    if (part.empty()) continue;
    GlProgram& p = above ? skyAbove_ : skyBelow_;
    p.use();
    p.set("uInvViewProj", invViewProj);
    p.set("uFog", v.fog);
    p.set("uGroundFog", groundFogScale(v));
    p.set("uFogColor", v.fogColor);
    if (above) {
      p.set("uRotation", v.skyRotation);
      // lightDirection is the way the light travels, so the sun stands in the opposite direction.
      p.set("uSunDir", -v.lightDirection);
    } else {
      p.set("uHorizon", v.horizon);
      // Taken from the pass's own view, since a reflection pass can look from a different place
      // than the main camera.
      p.set("uCamPos", glm::vec3(glm::inverse(pass.view)[3]));
      p.set("uHasGround", v.groundMaterial ? 1 : 0);
      p.set("uGroundHeight", v.groundHeight);
      // prepareSky has already cached an ordinary ground texture, so this call creates none; doing
      // so here would replace the noise texture bound above.
      p.set("uGroundLit", groundLit(v));
    }
    glUniform2fv(glGetUniformLocation(p.id(), "uPart"), static_cast<GLsizei>(part.size()), &part[0].x);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(part.size()));
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

GLuint SceneRenderer::noiseTexture() {
  if (noise_) return noise_;
  // Smooth value noise comes from one filtered lookup of this tiling random image.
  constexpr int kSize = 128;
  std::vector<std::uint8_t> texels(kSize * kSize);
  // A fixed start gives the same image on each run. It must not be zero, because these shifts and
  // XORs would then yield zeros for ever.
  std::uint32_t state = 0x9E3779B9u;
  for (auto& t : texels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    t = static_cast<std::uint8_t>(state >> 24);
  }
  glGenTextures(1, &noise_);
  glBindTexture(GL_TEXTURE_2D, noise_);
  // Rows of single bytes are packed without padding. A width of 128 also fits the default
  // alignment of 4, but a width that isn't a multiple of 4 would not.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return noise_;
}

// Sunlight counts by how steeply it falls: a direction with y = -0.8 adds 0.8 of the light colour,
// and light from below adds none.
glm::vec3 SceneRenderer::groundLit(const SceneView& v) {
  return groundColor(v) * (v.skyAmbient + v.lightColor * std::max(0.0f, -v.lightDirection.y));
}

void SceneRenderer::prepareSky(const SceneView& v) {
  SkyLook look;
  look.zenith = v.zenith;
  look.horizon = v.horizon;
  look.groundLit = groundLit(v);
  look.clouds = v.cloudCover;
  look.hills = v.hills;
  look.hillSeed = v.hillSeed;
  skyCube_.update(look, noiseTexture());
}

// Half the fog's length, but at least 1400. Fog from 100 to 1000 gives 450, so 1400 is used; fog
// from 400 to 4000 gives 1800.
float SceneRenderer::groundFogScale(const SceneView& v) { return std::max((v.fog.y - v.fog.x) * 0.5f, 1400.0f); }

// The material's colour times its texture's mean, or a plain green without a ground material. A
// name that belongs to a mirror has no mean, and the colour then stays as it is.
glm::vec3 SceneRenderer::groundColor(const SceneView& v) {
  const Material* g = v.groundMaterial;
  if (!g) return glm::vec3(0.35f, 0.5f, 0.3f);
  glm::vec3 c(g->color);
  if (!g->texture.empty()) {
    texture(g->texture);  // makes the texture and its mean colour on first use
    if (auto it = textureMeans_.find(g->texture); it != textureMeans_.end()) c *= it->second;
  }
  return c;
}

void SceneRenderer::drawPass(const SceneView& v, const PassSetup& pass, RenderTarget& target) {
  target.bind();
  const glm::vec3 bg = pass.sky ? v.horizon : glm::vec3(pass.background);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  // glClear leaves the depth buffer alone while depth writes are masked, so they must be on first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // The view flips handedness, so outward faces turn clockwise; a mirror turns them back.
  glFrontFace(pass.reverseWinding ? GL_CCW : GL_CW);
  // The shadow map is fitted to the main camera's view, so passes with a layer mask or a mirrored
  // winding go without it.
  const bool shadows = shadowsReady_ && pass.layerMask == 0xFFFFFFFFu && !pass.reverseWinding;
  const auto variant = meshPrograms_.find(shadows ? v.quality.shadowFilterTaps : 0);
  // A tap count with no variant of its own falls back to the last program in the map.
  mesh_ = variant != meshPrograms_.end() ? variant->second.get() : meshPrograms_.rbegin()->second.get();
  GlProgram& program = mesh_->program;
  program.use();
  program.set("uViewProj", pass.projection * pass.view);
  program.set("uLightViewProj", v.lightViewProjection);
  program.set("uLightDir", v.lightDirection);
  program.set("uLightColor", v.lightColor);
  program.set("uPixelLights", pass.pixelLights ? 1.0f : 0.0f);
  // Passes without pixel lights get a stronger sky ambient: 0.25 becomes 0.4.
  program.set("uSkyAmbient", pass.pixelLights ? v.skyAmbient : v.skyAmbient * 1.6f);
  program.set("uGroundAmbient", v.groundAmbient);
  program.set("uCamPos", glm::vec3(glm::inverse(pass.view)[3]));
  program.set("uFogColor", pass.sky ? v.fogColor : glm::vec3(pass.background));
  program.set("uFog", v.fog);
  program.set("uGroundFog", groundFogScale(v));
  program.set("uShadowTaps", shadows ? v.quality.shadowFilterTaps : 0);
  // The lower bound of 1 avoids a division by zero when the preset has no shadow map.
  program.set("uShadowTexel", 1.0f / static_cast<float>(std::max(1, v.quality.shadowMapSize)));
  // About one shadow texel along the normal keeps surfaces from shadowing themselves.
  program.set("uShadowOffset", v.shadowTexelMetres * 1.5f);
  groundMaterial_ = v.groundMaterial;
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.depthTexture() : 0);
  // drawItem binds material textures without choosing a unit, so this one has to be active before
  // the loops.
  glActiveTexture(GL_TEXTURE0 + kUnitTexture);

  auto visible = [&](const DrawItem& item) {
    // Tests the layer's bit in the mask: with mask 5, layer 2 is drawn and layer 1 is not. The &
    // 31 keeps the shift within 32 bits, so layer 33 counts as layer 1.
    return (pass.layerMask >> (item.layer & 31) & 1u) && &item.renderer->gameObject() != pass.exclude;
  };
  // A sampler object overrides the texture's own filter settings, and 0 gives them back.
  // sharpSampler_ is itself 0 where init found no anisotropic filtering.
  glBindSampler(kUnitTexture, v.quality.level >= 4 ? sharpSampler_ : 0);
  for (const DrawItem& item : v.opaque)
    if (visible(item)) drawItem(item);
  if (pass.sky) {
    glBindSampler(kUnitTexture, 0);
    drawSky(v, pass);
    glBindSampler(kUnitTexture, v.quality.level >= 4 ? sharpSampler_ : 0);
    // drawSky leaves its own program and winding set; drawItem's uniforms would otherwise go to
    // the sky program.
    program.use();
    glFrontFace(pass.reverseWinding ? GL_CCW : GL_CW);
  }
  if (!v.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by opaque ones but don't hide each other; the collector's
    // far-to-near order makes them blend correctly.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : v.transparent)
      if (visible(item)) drawItem(item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // The sampler would also override the filtering of whatever is bound to this unit next, such as
  // the picture in drawScaled.
  glBindSampler(kUnitTexture, 0);
  glFrontFace(GL_CCW);
}

// Relies on drawPass having put mesh_'s program in use and set the pass's uniforms; only the
// values that change per item are set here.
void SceneRenderer::drawItem(const DrawItem& item) {
  const Material* m = item.material;
  // A plane is a single flat sheet, so culling would make it vanish from behind.
  if (item.renderer->shape == MeshShape::Plane)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  glUniformMatrix4fv(mesh_->u.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(mesh_->u.normalMat, 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
  glUniform3fv(mesh_->u.scale, 1, glm::value_ptr(item.scale));
  glUniform4fv(mesh_->u.color, 1, glm::value_ptr(item.color));
  glUniform1f(mesh_->u.emission, m ? m->emission : 0.0f);
  glUniform1f(mesh_->u.gloss, m ? m->gloss : 0.0f);
  glUniform1i(mesh_->u.isGround, (m && m == groundMaterial_) || item.renderer->groundHaze ? 1 : 0);
  // Custom uvs count only when there is one for each vertex; otherwise the shader is told that the
  // mesh has none.
  const bool ownUvs =
      item.renderer->shape == MeshShape::Custom && item.renderer->uvs.size() == item.renderer->vertices.size();
  glUniform1i(mesh_->u.hasUv, ownUvs ? 1 : 0);
  const bool textured = m && !m->texture.empty();
  glUniform1i(mesh_->u.hasTex, textured ? 1 : 0);
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, texture(m->texture));
    glUniform2fv(mesh_->u.texOffset, 1, glm::value_ptr(m->textureOffset));
    glUniform2fv(mesh_->u.texScale, 1, glm::value_ptr(m->textureScale));
  }
  auto mirror = m && m->reflective ? mirrors_.find(m->reflectionTexture) : mirrors_.end();
  // A mirror's entry outlives its last use by many frames, so the stamp keeps an old picture from
  // appearing once its source stops drawing.
  const bool reflected = mirror != mirrors_.end() && mirror->second.lastUsed == frame_;
  glUniform1i(mesh_->u.hasRefl, reflected ? 1 : 0);
  if (reflected) {
    glActiveTexture(GL_TEXTURE0 + kUnitReflection);
    glBindTexture(GL_TEXTURE_2D, mirror->second.target->colorTexture());
    // Back to the unit that the next item's texture binding expects.
    glActiveTexture(GL_TEXTURE0 + kUnitTexture);
    glUniformMatrix4fv(mesh_->u.reflProj, 1, GL_FALSE, glm::value_ptr(m->projMatrix));
  }
  const GlMesh* mesh = meshFor(*item.renderer);
  mesh->draw();
  ++stats_.drawCalls;
  stats_.triangles += mesh->indexCount() / 3;
}

}  // namespace engine
