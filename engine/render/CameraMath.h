// View and projection matrices of cameras, and the plane maths of mirrors.
#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Camera;
class Transform;

// View space looks down −Z with +X right and +Y up, as OpenGL expects; the world's +Z forward
// becomes −Z, so the matrix flips handedness (front faces turn clockwise on screen).
glm::mat4 viewMatrix(const Transform& eye);
glm::mat4 projectionMatrix(const Camera& camera, float aspect);
// The same with an explicit far clip (the quality level's draw distance) and degrees added to
// the field of view (a follow camera opening up with speed).
glm::mat4 projectionMatrix(const Camera& camera, float aspect, float farClip, float widening = 0.0f);

// A plane n·x + d = 0 as (n, d), through point with normal.
glm::vec4 planeFrom(const glm::vec3& point, const glm::vec3& normal);
// Mirrors points across the plane (n, d); n must be unit length.
glm::mat4 reflectionMatrix(const glm::vec4& plane);
// Replaces the near plane of projection by clipPlane (given in view space, facing the
// visible side), keeping the far plane as close as possible to the old one.
glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane);

// The part of the screen (normalised device coordinates, −1 to 1) where the view looks above the
// horizon, or below it, as triangles (three corners each; none when that side is out of view).
// invViewProj: the inverse of projection × the view's rotation alone.
std::vector<glm::vec2> screenPartOfSky(const glm::mat4& invViewProj, bool above);

}  // namespace engine
