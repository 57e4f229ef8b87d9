// A button's call: target object, component type, operation and an optional argument.
#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// The argument of a bound operation: none, an int, a float, a text or an object.
using OpArg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>>;

enum class ArgKind { None, Int, Float, String, Object };

struct Binding {
  Ref<GameObject> target;
  std::string component;
  std::string operation;
  OpArg arg;
};

}  // namespace engine
