// A pressable button: interactable switch, on-click bindings and a pulse animation switch.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"

namespace engine {

class Button : public Component {
 public:
  bool interactable = true;
  bool pulse = false;  // the attention pulse; off until the game turns it on
  std::vector<Binding> onClick;
  // Code-side listeners, run after the bindings.
  std::vector<std::function<void()>> listeners;

  // Can a player press it now: active in the hierarchy, enabled and interactable.
  bool pressable() const { return isActiveAndEnabled() && interactable; }
  // Runs every binding in order; returns the problems of bindings that could not run.
  std::vector<std::string> click();
  void setPulse(bool on) { pulse = on; }
};

}  // namespace engine
