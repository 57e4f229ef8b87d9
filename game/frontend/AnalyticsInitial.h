// Starts the analytics client when the first scene starts.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

class AnalyticsInitial : public engine::Component {
 public:
  void start() override;
  // What the answer of the dependency check leaves in the log (any thread).
  static void onDependencyStatus(const std::string& status);
};

}  // namespace game
