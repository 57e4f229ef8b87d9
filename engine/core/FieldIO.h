// Reading component fields from scene files, by C++ type.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"

namespace engine {

// A template by name ("vehicles/Car0"), instantiated at run time.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

template <class T, class Enable = void>
struct FieldIO {
  // Types of the game supply readField(json, T&, LoadContext&), found by argument lookup.
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) { readField(j, out, ctx); }
};

template <>
struct FieldIO<bool> {
  static void read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false");
    out = j.get<bool>();
  }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    out = j.get<T>();
  }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    out = j.get<T>();
  }
};

// An enum with a readField of its own (names in the file, like "box") is read by it; any
// other enum is read as its integer value.
template <class T>
concept ReadsItself = requires(const nlohmann::json& j, T& out, LoadContext& ctx) { readField(j, out, ctx); };

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T> && !ReadsItself<T>>> {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    out = static_cast<T>(j.get<int>());
  }
};

template <>
struct FieldIO<std::string> {
  static void read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a text");
    out = j.get<std::string>();
  }
};

template <int N>
inline void readFloats(const nlohmann::json& j, float* out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.fail("expected numbers");
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldIO<glm::vec2> {
  static void read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx) { readFloats<2>(j, &out.x, ctx); }
};
template <>
struct FieldIO<glm::vec3> {
  static void read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx) { readFloats<3>(j, &out.x, ctx); }
};
// Colours are four numbers, red, green, blue, alpha; three numbers mean alpha 1.
template <>
struct FieldIO<glm::vec4> {
  static void read(const nlohmann::json& j, glm::vec4& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
      readFloats<3>(j, &out.x, ctx);
      out.w = 1.0f;
      return;
    }
    readFloats<4>(j, &out.x, ctx);
  }
};

template <>
struct FieldIO<TemplateRef> {
  static void read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

template <>
struct FieldIO<Ref<GameObject>> {
  static void read(const nlohmann::json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    if (!j.is_string()) ctx.fail("expected an object path \"@…\"");
    std::string path = j.get<std::string>();
    ctx.defer([&out, path](LoadContext& c) { out = c.resolvePath(path).ref(); });
  }
};

template <class C>
struct FieldIO<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void read(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    if (!j.is_string()) ctx.fail("expected an object path \"@…\"");
    std::string path = j.get<std::string>();
    ctx.defer([&out, path](LoadContext& c) {
      C* comp = c.resolvePath(path).template getComponent<C>();
      if (!comp) c.fail("object \"" + path + "\" has no component of the field's type");
      out = refTo(comp);
    });
  }
};

template <class T>
struct FieldIO<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    out.clear();
    out.resize(j.size());  // sized once so deferred references keep stable addresses
    for (size_t i = 0; i < j.size(); ++i) FieldIO<T>::read(j[i], out[i], ctx);
  }
};

template <>
struct FieldIO<Binding> {
  static void read(const nlohmann::json& j, Binding& out, LoadContext& ctx);
};

// Rules a field's value keeps, checked once it is read: field("mass", &RigidBody::mass, positive).
// problem() is "" when the value keeps the rule, else the load error.
struct Positive {
  template <class V>
  std::string problem(const V& v) const {
    return v > V(0) ? "" : "expected a number above 0";
  }
};
struct NonNegative {
  template <class V>
  std::string problem(const V& v) const {
    return v >= V(0) ? "" : "expected a number of at least 0";
  }
};
struct InRange {
  double lo, hi;
  template <class V>
  std::string problem(const V& v) const {
    const double d = static_cast<double>(v);
    return d >= lo && d <= hi ? "" : rangeProblem(lo, hi);
  }
  static std::string rangeProblem(double lo, double hi);
};
// Triangle lists: three vertices a triangle.
struct WholeTriangles {
  template <class V>
  std::string problem(const std::vector<V>& v) const {
    return v.size() % 3 == 0 ? "" : "vertices come in threes, one triangle each";
  }
};

inline constexpr Positive positive{};
inline constexpr NonNegative nonNegative{};
constexpr InRange inRange(double lo, double hi) { return InRange{lo, hi}; }
inline constexpr WholeTriangles wholeTriangles{};

}  // namespace engine
