// Building a frame's scene view.
#include "engine/render/gl/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionSource.h"
#include "engine/render/Skybox.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "engine/vehicles/ChaseCamera.h"

namespace engine {

namespace {

// The radius of the unit-cube primitives around their origin.
constexpr float kPrimitiveRadius = 0.8661f;

struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  // A box given by its centre and half size, lined up with the world's axes.
  bool sees(const glm::vec3& c, const glm::vec3& half) const {
    for (const auto& p : planes) {
      const glm::vec3 n(p);
      if (glm::dot(n, c) + p.w < -glm::dot(glm::abs(n), half)) return false;
    }
    return true;
  }
};

struct WorldBox {
  glm::vec3 centre;
  glm::vec3 half;
};

// Where a renderer's mesh lies in the world, as a box on the world's axes. Primitives are unit
// shapes round their origin, and so are meshes whose builder said how far they reach; other
// meshes of their own triangles have the box fitted round them.
WorldBox worldBox(MeshRenderer& r, const glm::mat4& model, float maxScale) {
  if (r.shape != MeshShape::Custom) return {glm::vec3(model[3]), glm::vec3(kPrimitiveRadius * maxScale)};
  if (r.boundingRadius > 0.0f) return {glm::vec3(model[3]), glm::vec3(r.boundingRadius * maxScale)};
  const MeshBounds& b = r.customBounds();
  glm::mat3 reach(model);
  for (int c = 0; c < 3; ++c) reach[c] = glm::abs(reach[c]);
  return {glm::vec3(model * glm::vec4(b.centre, 1.0f)), reach * b.halfSize};
}

float distanceTo(const WorldBox& box, const glm::vec3& p) {
  return glm::length(glm::max(glm::abs(p - box.centre) - box.half, glm::vec3(0.0f)));
}

// A follow camera on the camera's object opens the view with speed.
// (The rig may sit on the camera's object or on the mount it hangs from.)
float viewWidening(const Camera& cam) {
  // The nearest object with a rig decides; on the same object ChaseCamera goes before
  // BikeFollowCamera. The result is in degrees, as it is added to the field of view.
  for (const GameObject* o = &cam.gameObject(); o; o = o->parent()) {
    if (const auto* chase = o->getComponent<ChaseCamera>()) return chase->viewWidening();
    if (const auto* bike = o->getComponent<BikeFollowCamera>()) return bike->viewWidening();
  }
  return 0.0f;
}

// Picks the camera's own enabled skybox first, then one in the active scene, then the first found
// in another scene. A skybox without a material name is passed over at each stage; null means the
// camera's background colour has to do.
const Skybox* findSky(World& world, const Camera& cam) {
  if (auto* own = cam.gameObject().getComponent<Skybox>(); own && own->enabled() && !own->material.empty()) return own;
  const Skybox* found = nullptr;
  Scene* active = world.activeScene();
  for (Skybox* s : world.findObjectsOfType<Skybox>()) {
    if (s->material.empty()) continue;
    if (s->gameObject().scene() == active) return s;
    if (!found) found = s;
  }
  return found;
}

void collectSky(World& world, const Camera& cam, SceneView& v) {
  // The view is reused from frame to frame, so values that a branch below may leave alone are
  // reset first.
  v.skyRotation = 0.0f;
  v.skyPattern = 0;
  v.cloudCover = 0.0f;
  v.hills = 0.0f;
  v.groundMaterial = nullptr;
  const Skybox* sky = findSky(world, cam);
  MaterialLibrary* lib = world.service<MaterialLibrary>();
  if (sky && lib) {
    const std::shared_ptr<Material> m = lib->get(sky->material);
    v.zenith = glm::vec3(m->color);
    v.horizon = glm::vec3(m->horizonColor);
    v.skyRotation = m->rotation;
    v.skyPattern = m->texture.find("cloud") != std::string::npos ? 1 : 0;
    // A cloud texture guarantees a cover of at least 0.45: a setting of 0.2 becomes 0.45, while
    // 0.8 stays.
    v.cloudCover = std::clamp(v.skyPattern == 1 ? std::max(sky->clouds, 0.45f) : sky->clouds, 0.0f, 1.0f);
    if (std::isfinite(sky->hills)) v.hills = glm::radians(std::clamp(sky->hills, 0.0f, 20.0f));
    // The remainder keeps the shader's offset small enough for float precision: seed 1234 gives
    // 234 * 1.618, about 378.6.
    v.hillSeed = static_cast<float>(sky->seed % 1000) * 1.618f;
    if (!sky->ground.empty() && std::isfinite(sky->groundHeight)) {
      v.groundMaterial = lib->get(sky->ground).get();
      v.groundHeight = sky->groundHeight;
    }
  } else {
    v.zenith = glm::vec3(cam.background);
    // Without a sky material the horizon is the background moved 55 % towards white: a channel of
    // 0.2 becomes 0.2 * 0.45 + 0.55 = 0.64.
    v.horizon = glm::mix(glm::vec3(cam.background), glm::vec3(1.0f), 0.55f);
  }
  // Fog ends in the colour behind the meshes, so they fade out without an outline. This reads
  // v.clear and v.background, which collect() must have set by now.
  v.fogColor = v.clear == CameraClear::Sky ? v.horizon : glm::vec3(v.background);
}

void collectLight(World& world, SceneView& v) {
  float ambient = 0.35f;
  v.lightDirection = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
  v.lightColor = glm::vec3(1.0f);
  if (const Light* light = world.findObjectOfType<Light>()) {
    v.lightDirection = glm::normalize(light->transform().forward());
    v.lightColor = light->color * light->intensity;
    ambient = light->ambient;
  }
  v.skyAmbient = glm::mix(v.horizon, v.zenith, 0.5f) * ambient * 1.4f;
  // Light thrown back by the ground: its own colour where the scene has one.
  const glm::vec3 bounce = v.groundMaterial
                               ? glm::mix(glm::vec3(0.5f, 0.45f, 0.4f), glm::vec3(v.groundMaterial->color), 0.6f)
                               : glm::vec3(0.5f, 0.45f, 0.4f);
  v.groundAmbient = bounce * ambient;
}

// The shadow map covers the sphere around the part of the view that casts shadows, so the
// whole slice in front of the camera has them; its centre moves in whole texels, so edges
// stand still while the camera travels.
void collectShadowMatrix(const Camera& cam, SceneView& v) {
  // collect() tests the same size before it uses the shadow centre and radius, so they may stay
  // unset here.
  if (v.quality.shadowMapSize <= 0) return;
  const float nearZ = cam.nearClip, farZ = std::max(v.quality.shadowDistance, nearZ + 1.0f);
  const float ty = std::tan(glm::radians(std::clamp(v.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  const float tx = ty * v.aspect;
  // At depth z the view's corners lie z * sqrt(k2) from its axis.
  const float k2 = tx * tx + ty * ty;
  // The uncapped value is the point equally far from the near and far corners, which gives the
  // smallest sphere; wide views would push it past the far end. With near 1, far 45, 60 degrees
  // and aspect 16:9, k2 is about 1.387 and the point 54.9, so 45 is taken and the radius is about
  // 53 m.
  const float centreZ = std::min(farZ, 0.5f * (nearZ + farZ) * (1.0f + k2));
  auto reach = [&](float z) { return std::sqrt(z * z * k2 + (z - centreZ) * (z - centreZ)); };
  const float radius = std::max(reach(nearZ), reach(farZ));
  // lookAt breaks down when its up vector is parallel to the direction, as with a sun straight
  // overhead.
  const glm::vec3 up = std::abs(v.lightDirection.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Rotation only, without the camera's position: the texel grid below is thus anchored to the
  // world and does not slide along with the view.
  const glm::mat4 basis = glm::lookAt(glm::vec3(0.0f), v.lightDirection, up);
  const float texel = 2.0f * radius / static_cast<float>(v.quality.shadowMapSize);
  glm::vec3 centre = glm::vec3(basis * glm::vec4(v.cameraPosition + cam.transform().forward() * centreZ, 1.0f));
  // Only x and y are rounded, since a shift along the light moves no shadow edge. A radius of 53 m
  // on a 1024 map makes a texel about 0.10 m wide.
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  const glm::vec3 focus = glm::vec3(glm::inverse(basis) * glm::vec4(centre, 1.0f));
  const float back = radius + 150.0f;  // casters high above the view still reach it
  const glm::mat4 lightView = glm::lookAt(focus - v.lightDirection * back, focus, up);
  // The eye stands radius + 150 before the focus, so the sphere ends at depth back + radius: with
  // a radius of 53 that is 203 + 53 = 256.
  v.lightViewProjection = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius) * lightView;
  v.shadowTexelMetres = texel;
  v.shadowCentre = focus;
  v.shadowRadius = radius;
}

}  // namespace

Camera* SceneCollector::activeCamera(const World& world) {
  // The strict comparison is what lets the first camera keep a tie; >= would hand it to the last.
  Camera* best = nullptr;
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (!best || c->depth > best->depth) best = c;
  return best;
}

void SceneCollector::collect(World& world, float aspect, SceneView& v) {
  v.opaque.clear();
  v.transparent.clear();
  v.shadowCasters.clear();
  v.reflections.clear();
  v.quality = QualityPreset::forLevel(world.qualityLevel());
  v.aspect = aspect;
  Camera* cam = activeCamera(world);
  v.camera = cam;
  v.valid = cam != nullptr;
  if (!cam) {
    v.background = glm::vec4(0, 0, 0, 1);
    return;
  }
  v.drawDistance = std::max(cam->farClip * v.quality.drawDistance, cam->nearClip + 1.0f);
  v.view = viewMatrix(cam->transform());
  v.fieldOfView = cam->fieldOfView + viewWidening(*cam);
  v.projection = projectionMatrix(*cam, aspect, v.drawDistance, v.fieldOfView - cam->fieldOfView);
  v.viewProjection = v.projection * v.view;
  v.cameraPosition = cam->transform().position();
  v.fog = glm::vec2(v.drawDistance * 0.1f, v.drawDistance);
  v.clear = cam->clearMode;
  v.background = cam->background;
  collectSky(world, *cam, v);
  collectLight(world, v);
  collectShadowMatrix(*cam, v);

  const Frustum frustum(v.viewProjection);
  const Frustum lightBox(v.lightViewProjection);
  const bool shadows = v.quality.shadowMapSize > 0;
  world.forEachObject([&](GameObject& obj) {
    for (auto& c : obj.components()) {
      auto* r = dynamic_cast<MeshRenderer*>(c.get());
      if (!r || !r->enabled()) continue;
      if (r->shape == MeshShape::Custom && r->vertices.size() < 3) continue;
      DrawItem item;
      item.renderer = r;
      item.model = obj.transform().localToWorld();
      item.scale = obj.transform().lossyScale();
      const float maxScale = std::max({std::abs(item.scale.x), std::abs(item.scale.y), std::abs(item.scale.z)});
      const WorldBox box = worldBox(*r, item.model, maxScale);
      // Drawing ends where the haze closes (the sky carries the ground on beyond it); fine
      // detail ends sooner.
      if (distanceTo(box, v.cameraPosition) > v.drawDistance * std::clamp(r->reach, 0.0f, 1.0f)) continue;
      item.material = r->sharedMaterial();
      item.distance = glm::distance(box.centre, v.cameraPosition);
      item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
      item.color = item.material ? item.material->color : r->color;
      item.layer = obj.layer();
      item.castShadows = r->castShadows;
      // The light's box reaches well up the light from the part of the view it covers, so
      // casters there still throw their shadows into it.
      if (shadows && item.castShadows && lightBox.sees(box.centre, box.half)) v.shadowCasters.push_back(item);
      if (!frustum.sees(box.centre, box.half)) continue;
      const bool seeThrough = (item.material && item.material->transparent) || item.color.a < 0.999f;
      (seeThrough ? v.transparent : v.opaque).push_back(item);
    }
  });
  // Near to far: what stands in front hides what is behind before that is shaded. The ground
  // and other wide pieces have their centre far off and come late.
  std::sort(v.opaque.begin(), v.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  std::sort(v.transparent.begin(), v.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  if (v.quality.reflections)
    for (ReflectionSource* s : world.findObjectsOfType<ReflectionSource>())
      if (glm::distance(s->transform().position(), v.cameraPosition) < v.drawDistance) v.reflections.push_back(s);
}

}  // namespace engine
