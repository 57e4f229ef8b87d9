// Running a button's bindings.
#include "engine/ui/Button.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/ButtonClicks.h"

namespace engine {

std::vector<std::string> Button::click() {
  std::vector<std::string> problems;
  // Heard before the bindings run: one of them may load another scene.
  if (auto* clicks = world().service<ButtonClicks>(); clicks && clicks->listener) clicks->listener(*this);
  // A copy: an operation may load a scene or change this very list.
  const auto bindings = onClick;
  const auto calls = listeners;
  for (auto& b : bindings) {
    std::string err = invokeBinding(world().registry(), b);
    if (!err.empty()) {
      spdlog::error("Button {}: {}.{}: {}", gameObject().name(), b.component, b.operation, err);
      problems.push_back(std::move(err));
    }
  }
  for (auto& l : calls) l();
  return problems;
}

}  // namespace engine
