// Position, rotation and scale of an object, local to its parent, with world-space views.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;
class PoseWatch;

// Axes follow the game's convention: +Y up, +Z forward, +X right. Euler angles are in
// degrees and applied Z, then X, then Y (roll, pitch, yaw).
class Transform {
 public:
  // Writes a pose that was decided earlier, the first time the transform is used afterwards.
  class Poser {
   public:
    virtual void pose(Transform& t) = 0;

   protected:
    ~Poser() = default;
  };

  explicit Transform(GameObject& owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  const glm::vec3& localPosition() const {
    settle();
    return localPosition_;
  }
  const glm::quat& localRotation() const {
    settle();
    return localRotation_;
  }
  const glm::vec3& localScale() const {
    settle();
    return localScale_;
  }
  glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation()); }
  void setLocalPosition(const glm::vec3& p) {
    settle();
    localPosition_ = p;
    wrote();
  }
  void setLocalRotation(const glm::quat& r) {
    settle();
    localRotation_ = glm::normalize(r);
    wrote();
  }
  void setLocalEulerAngles(const glm::vec3& e) {
    settle();
    localRotation_ = quatFromEuler(e);
    wrote();
  }
  void setLocalScale(const glm::vec3& s) {
    settle();
    localScale_ = s;
    wrote();
  }
  // Changes with every write of the local pose (even of the same value), so a watcher can skip
  // comparing poses while nothing was written.
  std::uint32_t version() const {
    settle();
    return version_;
  }
  // Hands the next write of the pose to `poser`, which makes it when the transform is next read
  // or written (its own parts, its world pose or anything below it), so a pose nobody looks at
  // costs nothing: to every reader it is as if the poser had written it now. The poser must
  // capture what it needs now and outlive the wait, or call poseNow() before it goes. A watched
  // transform is posed at once (its watchers hear of every write as it happens).
  void poseLater(Poser& poser) {
    poser_ = &poser;
    if (!watches_.empty()) settle();
  }
  // Makes the pose handed out, if one is still waiting.
  void poseNow() const { settle(); }
  bool poseWaiting() const { return poser_ != nullptr; }
  // Tells the watches of this transform (and so of everything below it) that its place in the
  // tree or its object's layer changed, without counting a pose write.
  void notifyWatches() const {
    if (!watches_.empty()) notifyAll();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& r);
  void setEulerAngles(const glm::vec3& e) { setRotation(quatFromEuler(e)); }
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

  void translate(const glm::vec3& delta, bool inWorldSpace = false);
  void rotate(const glm::vec3& eulerDegrees, bool inWorldSpace = false);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  static glm::quat quatFromEuler(const glm::vec3& degrees);
  static glm::vec3 eulerFromQuat(const glm::quat& q);

 private:
  friend class PoseWatch;
  void settle() const {
    if (poser_) runPoser();
  }
  void runPoser() const;
  void wrote() {
    ++version_;
    notifyWatches();
  }
  void notifyAll() const;
  void addWatch(PoseWatch& w) { watches_.push_back(&w); }
  void removeWatch(PoseWatch& w);

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  std::uint32_t version_ = 0;
  std::vector<PoseWatch*> watches_;  // usually empty: only static colliders watch
  mutable Poser* poser_ = nullptr;   // a pose to make before the next use
};

}  // namespace engine
