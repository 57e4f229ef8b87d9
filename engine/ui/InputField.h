// A one-line text entry.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"

namespace engine {

class InputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;
  std::vector<Binding> onEndEdit;

  // Sets the text as a player typing it would (limit applied), then runs onEndEdit.
  void typeText(const std::string& t);
};

}  // namespace engine
