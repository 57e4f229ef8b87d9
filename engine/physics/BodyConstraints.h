// Which axes of a rigid body the solver may not move or turn (world axes).
#pragma once
#include <array>

namespace engine {

struct BodyConstraints {
  std::array<bool, 3> freezePosition{false, false, false};  // x, y, z
  std::array<bool, 3> freezeRotation{false, false, false};  // about x, y, z

  bool operator==(const BodyConstraints&) const = default;
  static BodyConstraints none() { return {}; }
  static BodyConstraints freezeAllRotation() { return {{false, false, false}, {true, true, true}}; }
};

}  // namespace engine
