// The world's list of window dressings: what the window dresses before each drawn frame.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class World;
class WindowDressing;

// A world service, made by the first dressing that comes alive. Entries hold the component's
// life token, so a dressing that died is dropped without being told.
class DressingList {
 public:
  // The world's list, made on first use.
  static DressingList& of(World& world);
  void add(WindowDressing& d);
  // Dresses every live, active and enabled entry once (the window's call).
  void dressAll();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    WindowDressing* dressing;
    std::weak_ptr<const char> alive;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
