// Reading component fields from scene files, by C++ type.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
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

// A number as the field's type holds it: a value outside that type's range (or not finite) is a
// load error, never a conversion that wraps or is undefined.
// Whether j is an integer in lo … hi, seen as written (a huge value never wraps into the range).
inline bool isIntegerIn(const nlohmann::json& j, std::int64_t lo, std::int64_t hi) {
  if (!j.is_number_integer()) return false;
  if (j.is_number_unsigned()) {
    const std::uint64_t v = j.get<std::uint64_t>();
    return hi >= 0 && v <= static_cast<std::uint64_t>(hi) && (lo <= 0 || v >= static_cast<std::uint64_t>(lo));
  }
  const std::int64_t v = j.get<std::int64_t>();
  return v >= lo && v <= hi;
}

template <class T>
T numberAs(const nlohmann::json& j, LoadContext& ctx) {
  if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(j.get<std::int64_t>());
    if (!fits) ctx.fail("integer out of range");
    return j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
  } else {
    if (!j.is_number()) ctx.fail("expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
      ctx.fail("number out of range");
    return static_cast<T>(v);
  }
}

// Fallback for types that match no specialisation below. Enable stays void and exists so that
// partial specialisations can switch themselves on by a type trait.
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
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) { out = numberAs<T>(j, ctx); }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) { out = numberAs<T>(j, ctx); }
};

// An enum with a readField of its own (names in the file, like "box") is read by it; any
// other enum is read as its integer value.
template <class T>
concept ReadsItself = requires(const nlohmann::json& j, T& out, LoadContext& ctx) {
  readField(j, out, ctx);
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T> && !ReadsItself<T>>> {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) { out = static_cast<T>(numberAs<int>(j, ctx)); }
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
    out[i] = numberAs<float>(j[i], ctx);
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
    // [1, 0, 0] becomes (1, 0, 0, 1). Any other length goes on to the four-number reader, which
    // rejects all but four.
    if (j.is_array() && j.size() == 3) {
      readFloats<3>(j, &out.x, ctx);
      out.w = 1.0f;
      return;
    }
    readFloats<4>(j, &out.x, ctx);
  }
};

// The body needs World, so it lives in the source file. The declaration must be visible here, or
// users of the field would instantiate the primary template instead.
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
    // The target may come later in the file, so the lookup waits for runDeferred. The path is
    // captured by value because the local is gone by then; out is captured by reference and must
    // not move.
    ctx.defer([&out, path](LoadContext& c) { out = c.resolvePath(path).ref(); });
  }
};

// Chosen for references to components. The base-class test needs C to be a complete type wherever
// such a field is read.
template <class C>
struct FieldIO<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void read(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx) {
    if (j.is_null()) return out.reset();
    if (!j.is_string()) ctx.fail("expected an object path \"@…\"");
    std::string path = j.get<std::string>();
    ctx.defer([&out, path](LoadContext& c) {
      // Takes the first component that is a C or derives from it, passing over those being
      // removed.
      C* comp = c.resolvePath(path).template getComponent<C>();
      if (!comp) c.fail("object \"" + path + "\" has no component of the field's type");
      // The reference watches the component's own life token rather than that of the object
      // carrying it.
      out = refTo(comp);
    });
  }
};

template <class T>
struct FieldIO<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    // Clearing before the resize gives every element a fresh default, so nothing from an earlier
    // value survives in a field the element reader leaves alone.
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
