// Camera and mirror matrices.
#include "engine/render/CameraMath.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

// Only position and rotation enter rigid, so scale on the eye's object cannot stretch the picture.
// The inverse puts a point 5 units ahead at z = 5; the flip, applied last, makes that −5.
glm::mat4 viewMatrix(const Transform& eye) {
  const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), eye.position()) * glm::mat4_cast(eye.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

glm::mat4 projectionMatrix(const Camera& camera, float aspect) {
  return projectionMatrix(camera, aspect, camera.farClip);
}

glm::mat4 projectionMatrix(const Camera& camera, float aspect, float farClip, float widening) {
  // Near and far are kept apart, since both projections divide by their difference: nearClip 0.3
  // with farClip 0.1 gives far 0.301. An aspect of zero counts as 1.
  const float nearClip = camera.nearClip > 1e-4f ? camera.nearClip : 1e-4f;
  const float far = farClip > nearClip + 1e-3f ? farClip : nearClip + 1e-3f;
  const float safeAspect = aspect > 1e-4f ? aspect : 1.0f;
  if (camera.orthographic) {
    const float h = camera.orthographicSize, w = h * safeAspect;
    return glm::ortho(-w, w, -h, h, nearClip, far);
  }
  // A widening that is not finite counts as 0, and 60 + 130 degrees stops at 179.
  const float fov = glm::clamp(camera.fieldOfView + (std::isfinite(widening) ? widening : 0.0f), 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), safeAspect, nearClip, far);
}

glm::vec4 planeFrom(const glm::vec3& point, const glm::vec3& normal) {
  const glm::vec3 n = glm::normalize(normal);
  return glm::vec4(n, -glm::dot(n, point));
}

// A point x goes to x − 2(n·x + d)n. For the plane (0, 1, 0, −2), m[1][1] is −1 and m[3][1] is 4,
// so height 5 lands at −1.
glm::mat4 reflectionMatrix(const glm::vec4& p) {
  glm::mat4 m(1.0f);
  // Column-major: m[column][row].
  m[0][0] = 1 - 2 * p.x * p.x;
  m[1][0] = -2 * p.x * p.y;
  m[2][0] = -2 * p.x * p.z;
  m[3][0] = -2 * p.w * p.x;
  m[0][1] = -2 * p.y * p.x;
  m[1][1] = 1 - 2 * p.y * p.y;
  m[2][1] = -2 * p.y * p.z;
  m[3][1] = -2 * p.w * p.y;
  m[0][2] = -2 * p.z * p.x;
  m[1][2] = -2 * p.z * p.y;
  m[2][2] = 1 - 2 * p.z * p.z;
  m[3][2] = -2 * p.w * p.z;
  return m;
}

glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane) {
  // Lengyel's oblique near plane: the corner of the view volume opposite the plane decides
  // how the far plane tilts.
  glm::mat4 m = projection;
  const glm::mat4 inv = glm::inverse(projection);
  const glm::vec4 corner(clipPlane.x < 0 ? -1.0f : (clipPlane.x > 0 ? 1.0f : 0.0f),
                         clipPlane.y < 0 ? -1.0f : (clipPlane.y > 0 ? 1.0f : 0.0f), 1.0f, 1.0f);
  const glm::vec4 q = inv * corner;
  const float denom = glm::dot(clipPlane, q);
  if (std::abs(denom) < 1e-8f) return projection;
  // The factor makes c·q equal 2, so the corner q, whose w is 1, gets depth 2 − 1 = 1 and stays on
  // the far plane. With the new row z + w equals c·v, so points on clipPlane fall on z = −w, the
  // near limit.
  const glm::vec4 c = clipPlane * (2.0f / denom);
  // Third row = c − fourth row.
  m[0][2] = c.x - m[0][3];
  m[1][2] = c.y - m[1][3];
  m[2][2] = c.z - m[2][3];
  m[3][2] = c.w - m[3][3];
  return m;
}

std::vector<glm::vec2> screenPartOfSky(const glm::mat4& invViewProj, bool above) {
  // A screen point (x, y) on the far plane looks along invViewProj · (x, y, 1, 1); its height
  // and its w are both linear in x and y, and w keeps one sign over the screen, so the horizon
  // is the line where the height is 0.
  const glm::vec3 height(invViewProj[0].y, invViewProj[1].y, invViewProj[2].y + invViewProj[3].y);
  const float w = invViewProj[2].w + invViewProj[3].w;
  const float side = (above ? 1.0f : -1.0f) * (w < 0.0f ? -1.0f : 1.0f);
  auto inside = [&](const glm::vec2& p) { return side * (height.x * p.x + height.y * p.y + height.z); };
  const glm::vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  std::vector<glm::vec2> poly;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = square[i], b = square[(i + 1) % 4];
    const float da = inside(a), db = inside(b);
    if (da >= 0.0f) poly.push_back(a);
    if ((da >= 0.0f) != (db >= 0.0f)) poly.push_back(a + (b - a) * (da / (da - db)));
  }
  std::vector<glm::vec2> triangles;
  for (size_t i = 2; i < poly.size(); ++i) triangles.insert(triangles.end(), {poly[0], poly[i - 1], poly[i]});
  return triangles;
}

}  // namespace engine
