// Looking up registered types and running bound operations.
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(const std::string& name) const {
  const TypeInfo* info = find(name);
  return info ? info->create() : nullptr;
}

// typeid sees the object's actual class, and only an exact match counts: an unregistered class
// derived from a registered one still gives an empty name.
std::string TypeRegistry::nameOf(const Component& c) const {
  const TypeInfo* info = find(std::type_index(typeid(c)));
  return info ? info->name : std::string();
}

namespace {

// An int passes for Float and an empty argument for Object; normalise makes both exact afterwards.
// A float is refused for Int, so no fraction is dropped unnoticed.
bool argMatches(ArgKind kind, const OpArg& arg) {
  switch (kind) {
    case ArgKind::None:
      return true;  // an extra argument is ignored, as a button's would be
    case ArgKind::Int:
      return std::holds_alternative<int>(arg);
    case ArgKind::Float:
      return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case ArgKind::String:
      return std::holds_alternative<std::string>(arg);
    case ArgKind::Object:
      return std::holds_alternative<Ref<GameObject>>(arg) || std::holds_alternative<std::monostate>(arg);
  }
  return false;
}

// Call it after argMatches has accepted the argument. An int 3 becomes 3.0f and an empty argument
// becomes an empty Ref, so the bound call finds the alternative its kind names.
OpArg normalise(ArgKind kind, const OpArg& arg) {
  if (kind == ArgKind::Float && std::holds_alternative<int>(arg)) return static_cast<float>(std::get<int>(arg));
  if (kind == ArgKind::Object && std::holds_alternative<std::monostate>(arg)) return Ref<GameObject>();
  return arg;
}

}  // namespace

// Returns an empty text on success; otherwise the text is the reason, and the operation has not
// been called.
std::string invokeOperation(const TypeRegistry& registry, Component& target, const std::string& operation,
                            const OpArg& arg) {
  const TypeInfo* info = registry.find(std::type_index(typeid(target)));
  if (!info) return "component type is not registered";
  auto it = info->operations.find(operation);
  if (it == info->operations.end()) return "type " + info->name + " has no operation " + operation;
  if (!argMatches(it->second.kind, arg)) return "operation " + operation + " takes another kind of argument";
  it->second.call(target, normalise(it->second.kind, arg));
  return {};
}

std::string invokeBinding(const TypeRegistry& registry, const Binding& binding) {
  GameObject* target = binding.target.get();
  if (!target) return "binding target is gone";
  for (auto& c : target->components()) {
    // Only the first component with that type name is tried, even if the operation is then
    // refused. Returning at once also means the loop does not go on over a component list the
    // operation may have changed.
    if (c->typeName() == binding.component) return invokeOperation(registry, *c, binding.operation, binding.arg);
  }
  return "object " + target->name() + " has no component " + binding.component;
}

}  // namespace engine
