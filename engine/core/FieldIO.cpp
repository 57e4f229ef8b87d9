// Field readers that need the world (templates, button bindings) and the messages of the field rules.
#include "engine/core/FieldIO.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/World.h"

namespace engine {

// Turns JSON into template names and button bindings, checking the names against the loader and
// the registry during the read, so a wrong one is a load error. Object paths are instead resolved
// later, in callbacks given to ctx.defer. The checks count on ctx.fail not returning, as the lines
// after them use the value just tested.
void FieldIO<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
  if (j.is_null()) return void(out.name.clear());
  if (!j.is_string()) ctx.fail("expected a template name");
  out.name = j.get<std::string>();
  if (!ctx.world().loader().templateExists(out.name)) ctx.fail("unknown template \"" + out.name + "\"");
}

void FieldIO<Binding>::read(const nlohmann::json& j, Binding& out, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("a binding is {\"target\", \"component\", \"operation\", \"arg\"?}");
  // Without this check a misspelt optional key such as "args" would pass as a missing argument.
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "component" && k != "operation" && k != "arg") ctx.fail("binding has unknown key " + k);
  if (!j.contains("target") || !j.contains("component") || !j.contains("operation"))
    ctx.fail("a binding needs target, component and operation");
  FieldIO<Ref<GameObject>>::read(j["target"], out.target, ctx);
  FieldIO<std::string>::read(j["component"], out.component, ctx);
  FieldIO<std::string>::read(j["operation"], out.operation, ctx);
  const TypeInfo* type = ctx.world().registry().find(out.component);
  if (!type) ctx.fail("binding names unknown component type " + out.component);
  auto op = type->operations.find(out.operation);
  if (op == type->operations.end()) ctx.fail("type " + out.component + " has no operation " + out.operation);
  // A missing argument becomes null, which the number and text kinds reject and the object kind
  // takes as no object.
  const auto& arg = j.contains("arg") ? j["arg"] : nlohmann::json();
  // The operation's kind decides what is stored, not the JSON type: a 2 for a Float operation is
  // held as a float.
  switch (op->second.kind) {
    case ArgKind::None:
      out.arg = std::monostate{};
      break;
    case ArgKind::Int:
      if (!arg.is_number_integer()) ctx.fail(out.operation + " takes an integer argument");
      out.arg = numberAs<int>(arg, ctx);
      break;
    case ArgKind::Float:
      if (!arg.is_number()) ctx.fail(out.operation + " takes a number argument");
      out.arg = numberAs<float>(arg, ctx);
      break;
    case ArgKind::String:
      if (!arg.is_string()) ctx.fail(out.operation + " takes a text argument");
      out.arg = arg.get<std::string>();
      break;
    case ArgKind::Object: {
      // Set before the null test, so an absent object is still held as an object reference and not
      // as std::monostate.
      out.arg = Ref<GameObject>();
      if (arg.is_null()) break;
      if (!arg.is_string()) ctx.fail(out.operation + " takes an object path argument");
      std::string path = arg.get<std::string>();
      // The path is copied but out is captured by reference, so the binding must stay at its
      // address until the deferred calls have run.
      ctx.defer([&out, path](LoadContext& c) { out.arg = c.resolvePath(path).ref(); });
      break;
    }
  }
}

std::string InRange::rangeProblem(double lo, double hi) {
  return fmt::format("expected a number from {} to {}", lo, hi);
}

}  // namespace engine
