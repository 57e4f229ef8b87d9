// An arch over the track, made where the game is drawn: the finish arch, the start gantry, a gate's posts.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/render/WindowDressing.h"

namespace engine {

struct SkinSurface;

// Built in metres whatever its object's scale, as the child "Arch": two posts standing on the
// deck `base` metres below the object's origin, `width` apart inside, `height` tall.
//  - "finish": a chequered banner across the top, as deep as the posts;
//  - "start": a banner in `color` with a row of red lamps;
//  - "gate": only the posts, up to the object's own bar (a checkpoint gate keeps its look).
class TrackArch : public WindowDressing {
 public:
  std::string style = "finish";
  float width = 14.0f;
  float height = 7.0f;
  float base = 0.0f;
  glm::vec4 color{0.16f, 0.36f, 0.78f, 1.0f};

  void dress() override;
  bool built() const { return built_; }

 private:
  void build();
  void addPart(GameObject& arch, const char* name, SkinSurface& part, const std::string& material,
               const glm::vec4& colour);
  bool built_ = false;
};

}  // namespace engine
