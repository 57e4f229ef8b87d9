// A column of puffs (smoke, fire, a blast): the children of its object rise, swell and fade in a loop.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Child k of n starts its climb a k/n share of a period later than the first, so the column
// looks continuous. Each child keeps its own colour; only its alpha fades. Runs on game time.
class SmokePuffs : public Component {
 public:
  float period = 1.2f;  // seconds one puff takes from the bottom to the top
  float rise = 2.0f;    // metres it climbs in that time
  float grow = 2.5f;    // how many times its own size it ends at
  float spread = 0.3f;  // metres it drifts sideways
  float startSize = 0.5f;
  bool once = false;  // a blast: the puffs swell one time and stay hidden after

  void start() override;
  void onEnable() override;
  void update() override;

 private:
  std::vector<glm::vec4> colours_;
  double startedAt_ = 0.0;
};

}  // namespace engine
