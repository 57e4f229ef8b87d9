// Hears of every write to the pose of an object and of its ancestors.
#pragma once
#include <functional>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A watcher that is told when an object (or anything above it) is moved, rotated, scaled,
// reparented or put on another layer, so that it looks only at what changed instead of
// comparing every pose every step. The callback runs inside the write: it should only note the
// change. The watch lets go of its transforms when it is cleared or destroyed, and a transform
// that goes first takes itself off the watch.
class PoseWatch {
 public:
  explicit PoseWatch(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  ~PoseWatch() { clear(); }
  PoseWatch(const PoseWatch&) = delete;
  PoseWatch& operator=(const PoseWatch&) = delete;

  // Watches the object and its ancestors as they are now (in place of what it watched before).
  void watch(GameObject& object);
  void clear();
  bool watching() const { return !watched_.empty(); }

 private:
  friend class Transform;
  void changed() { onChange_(); }
  void forget(const Transform& gone);

  std::function<void()> onChange_;
  std::vector<Transform*> watched_;
};

}  // namespace engine
