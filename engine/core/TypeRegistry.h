// Registered component types: factories, loadable fields and button operations by name.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/FieldIO.h"
#include "engine/core/NamedMembers.h"

namespace engine {

struct Operation {
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, std::function<void(Component&, const nlohmann::json&, LoadContext&)>> fields;
  std::map<std::string, Operation> operations;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A member of T or of one of its base classes.
  template <class M, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& field(const std::string& name, M B::*member) {
    info_.fields[name] = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      FieldIO<M>::read(j, static_cast<T&>(c).*member, ctx);
    };
    return *this;
  }
  // The same, with a rule the value must keep (positive, nonNegative, inRange(lo, hi), …; see
  // FieldIO.h), or with a reader of its own: void(const json&, M&, LoadContext&).
  template <class M, class B, class Rule>
  requires std::is_base_of_v<B, T> TypeBuilder& field(const std::string& name, M B::*member, Rule rule) {
    info_.fields[name] = [member, rule](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      M& value = static_cast<T&>(c).*member;
      if constexpr (std::is_invocable_v<Rule, const nlohmann::json&, M&, LoadContext&>) {
        rule(j, value, ctx);
      } else {
        FieldIO<M>::read(j, value, ctx);
        if (const std::string problem = rule.problem(value); !problem.empty()) ctx.fail(problem);
      }
    };
    return *this;
  }
  // A field read by a custom function (for derived values or setters).
  TypeBuilder& custom(const std::string& name, std::function<void(T&, const nlohmann::json&, LoadContext&)> fn) {
    info_.fields[name] = [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      fn(static_cast<T&>(c), j, ctx);
    };
    return *this;
  }

  TypeBuilder& op(const std::string& name, void (T::*fn)()) {
    return add(name, ArgKind::None, [fn](T& t, const OpArg&) { (t.*fn)(); });
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(int)) {
    return add(name, ArgKind::Int, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(float)) {
    return add(name, ArgKind::Float, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
    return add(name, ArgKind::String, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(GameObject*)) {
    return add(name, ArgKind::Object, [fn](T& t, const OpArg& a) { (t.*fn)(std::get<Ref<GameObject>>(a).get()); });
  }
  // Many fields or operations, each under its member's own name: .fields(AERO_NAMED(T, speed, target))
  // is .field("speed", &T::speed).field("target", &T::target), and .ops(...) likewise is .op(...).
  template <class... P>
  TypeBuilder& fields(const Named<P>&... list) {
    (field(list.name, list.member), ...);
    return *this;
  }
  template <class... P>
  TypeBuilder& ops(const Named<P>&... list) {
    (op(list.name, list.member), ...);
    return *this;
  }
  // Copies the fields and operations of a registered base type.
  TypeBuilder& inherits(const TypeInfo& base) {
    for (auto& [k, v] : base.fields) info_.fields.emplace(k, v);
    for (auto& [k, v] : base.operations) info_.operations.emplace(k, v);
    return *this;
  }

 private:
  TypeBuilder& add(const std::string& name, ArgKind kind, std::function<void(T&, const OpArg&)> fn) {
    info_.operations[name] = Operation{kind, [fn](Component& c, const OpArg& a) { fn(static_cast<T&>(c), a); }};
    return *this;
  }
  TypeInfo& info_;
};

class TypeRegistry {
 public:
  template <class T>
  TypeBuilder<T> add(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->create = [] { return Component::stamped(std::make_unique<T>()); };
    TypeInfo& ref = *info;
    byType_[info->type] = &ref;
    byName_[name] = std::move(info);
    return TypeBuilder<T>(ref);
  }
  // A base type that several registry files build on: registered by the first of them to ask
  // (fill receives its builder), handed back as it stands to every later one.
  template <class T, class Fill>
  const TypeInfo& addOnce(const std::string& name, Fill fill) {
    if (const TypeInfo* known = find(name)) return *known;
    fill(add<T>(name));
    return *find(name);
  }
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index type) const;
  // Creates a registered component by type name, tagged with that name; null when unknown.
  std::unique_ptr<Component> create(const std::string& name) const;
  // The registered name of a component's dynamic type, "" when unregistered.
  std::string nameOf(const Component& c) const;
  const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return byName_; }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Runs a binding's operation on its target. Returns "" on success, else why it could not run.
std::string invokeBinding(const TypeRegistry& registry, const Binding& binding);
// Runs a named operation with an argument on a component. Same result convention.
std::string invokeOperation(const TypeRegistry& registry, Component& target, const std::string& operation,
                            const OpArg& arg);

}  // namespace engine
