// An arch over the track, made where the game is drawn: the finish arch, the start gantry, a gate's posts.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/WindowDressing.h"

namespace engine {

class MeshRenderer;
struct SkinSurface;

// Built in metres whatever its object's scale, as the child "Arch": two posts standing on the
// deck `base` metres below the object's origin, `width` apart inside, `height` tall.
//  - "finish": a chequered banner across the top, as deep as the posts;
//  - "start": a banner in `color` with a row of red lamps;
//  - "gate": only the posts, up to the object's own bar (a checkpoint gate keeps its look).
// A finish arch on a trigger volume throws confetti when the player's vehicle drives in.
class TrackArch : public WindowDressing {
 public:
  std::string style = "finish";
  float width = 14.0f;
  float height = 7.0f;
  float base = 0.0f;
  glm::vec4 color{0.16f, 0.36f, 0.78f, 1.0f};

  void dress() override;
  void onTriggerEnter(const Collision& c) override;
  bool built() const { return built_; }
  size_t confetti() const;

 private:
  void build();
  void addPart(GameObject& arch, const char* name, SkinSurface& part, const std::string& material,
               const glm::vec4& colour);
  void throwConfetti();
  bool built_ = false;
  double burstAt_ = -1.0;  // game time the player drove in; below 0: not yet
  bool thrown_ = false;
  Ref<GameObject> confettiRoot_;
  std::array<std::unique_ptr<ParticleBatch>, 4> confetti_;
  std::array<MeshRenderer*, 4> confettiMeshes_{};
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace engine
