// Input of one frame: keys, held driving inputs and pointer events, from the window or a script.
#pragma once
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct PointerEvent {
  enum class Type { Down, Drag, Up };
  Type type = Type::Down;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
};

class Input {
 public:
  // Forgets what happened last frame (key edges, pointer events, pointer travel).
  void beginFrame();

  void pressKey(const std::string& key);
  void releaseKey(const std::string& key);
  bool getKeyDown(const std::string& key) const { return downThisFrame_.count(key) > 0; }
  bool getKeyUp(const std::string& key) const { return upThisFrame_.count(key) > 0; }
  bool getKey(const std::string& key) const { return held_.count(key) > 0; }

  // Named inputs held by the player: "accelerate", "brake", "left", "right", "nitro".
  void setHeld(const std::string& input, bool held);
  bool held(const std::string& input) const { return heldInputs_.count(input) > 0; }
  // -1 … 1 from the left / right inputs, or an analog value when one was set.
  float steerAxis() const;
  void setAnalogSteer(float value) { analogSteer_ = value; }
  float analogSteer() const { return analogSteer_; }
  // What a recording of the player's input reads each frame.
  const std::set<std::string>& keysDownThisFrame() const { return downThisFrame_; }
  const std::set<std::string>& keysUpThisFrame() const { return upThisFrame_; }
  const std::set<std::string>& heldInputs() const { return heldInputs_; }

  // Pointer: events of this frame in order, touches down and travel since last frame.
  void pushPointer(const PointerEvent& e);
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  void setTouchCount(int n) { touchCount_ = n; }
  int touchCount() const { return touchCount_; }
  glm::vec2 pointerPosition() const { return pointerPosition_; }
  glm::vec2 pointerDelta() const { return pointerDelta_; }
  bool touchDevice() const { return touchDevice_; }
  void setTouchDevice(bool on) { touchDevice_ = on; }

 private:
  std::set<std::string> held_, downThisFrame_, upThisFrame_, heldInputs_;
  std::vector<PointerEvent> pointerEvents_;
  glm::vec2 pointerPosition_{0.0f};
  glm::vec2 pointerDelta_{0.0f};
  int touchCount_ = 0;
  bool touchDevice_ = false;
  float analogSteer_ = 0.0f;
};

}  // namespace engine
