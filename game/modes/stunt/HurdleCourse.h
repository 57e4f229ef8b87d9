// The hurdle scene's furniture for one level: hurdles and obstacles laid onto that level's track.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"

namespace game {

// The hurdle scene plays the same level scenes as the stunt scene; what sets its levels apart
// is this content. Each spot is (segment, fraction along it, sideways offset) on the level's
// track, so the hurdles follow the track wherever the level file puts it.
class HurdleCourse : public engine::Component {
 public:
  int level = 0;
  engine::TemplateRef hurdle;
  std::vector<glm::vec3> hurdles;
  engine::TemplateRef obstacle;
  std::vector<glm::vec3> obstacles;

  void start() override;
  int placed() const { return placed_; }

 private:
  engine::Routine layOut();
  void place(const engine::TemplateRef& what, const std::vector<glm::vec3>& spots);
  int placed_ = 0;
};

}  // namespace game
