// Typing into an input field.
#include "engine/ui/InputField.h"

#include <spdlog/spdlog.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void InputField::typeText(const std::string& t) {
  text = characterLimit > 0 && static_cast<int>(t.size()) > characterLimit ? t.substr(0, characterLimit) : t;
  // Each binding is copied, so replacing its empty string argument with the typed text leaves the
  // stored one empty for the next entry. Arguments already filled in are passed unchanged.
  for (auto b : onEndEdit) {
    if (std::holds_alternative<std::string>(b.arg) && std::get<std::string>(b.arg).empty()) b.arg = text;
    const std::string err = invokeBinding(world().registry(), b);
    if (!err.empty()) spdlog::error("Input field {}: {}", gameObject().name(), err);
  }
}

}  // namespace engine
