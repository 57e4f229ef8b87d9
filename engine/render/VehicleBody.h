// A vehicle's body made at load from its shape numbers: painted panels, glass, trim and lamps.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/VehicleShape.h"

namespace engine {

// On waking it adds one child per surface ("BodyPaint", "BodyGlass", "BodyTrim", "Headlamps",
// "Taillamps", "BodyStripes"), each one smooth mesh: the paint and the glass take the shared materials named
// here, so whatever repaints those materials (the garage) repaints the body.
class VehicleBody : public Component {
 public:
  std::string paint;
  std::string glass;
  VehicleShapeSpec shape;
  glm::vec4 trimColor{0.07f, 0.07f, 0.08f, 1.0f};
  glm::vec4 headlightColor{1.0f, 0.97f, 0.85f, 1.0f};
  glm::vec4 taillightColor{0.85f, 0.04f, 0.04f, 1.0f};
  glm::vec4 stripeColor{0.95f, 0.95f, 0.95f, 1.0f};

  void awake() override;
  size_t triangles() const { return triangles_; }

 private:
  void addPart(const char* name, ShapePart& part, const std::string& material, const glm::vec4& color, float radius,
               bool shadows);
  bool built_ = false;
  size_t triangles_ = 0;
};

}  // namespace engine
