// What the ad controllers reach in the engine: the ads client, the device, settings and ids.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class AdsClient;
class World;
}  // namespace engine

namespace game {

// Made on the spot from a controller's world. A world without one of the services (a bare
// test world) reads as a reachable network, a 4096 MB device, no client and a store whose
// keys read 0 and whose writes are dropped.
class AdsServices {
 public:
  explicit AdsServices(engine::World& world) : world_(world) {}

  engine::AdsClient* client() const;
  bool networkReachable() const;
  int memoryMB() const;
  // "android" or "ios" from the device's operating-system description; "" for any other.
  std::string platform() const;
  // Replaces id with the running platform's value of the app settings' "ads/<platform>/<name>";
  // on another platform, or when the settings lack it, id keeps the value the scene gave it.
  void applyPlatformId(const std::string& name, std::string& id) const;

  std::int32_t get(const std::string& key) const;
  void set(const std::string& key, std::int32_t value) const;
  bool isOne(const std::string& key) const { return get(key) == 1; }

  static std::string platformOf(const std::string& osDescription);

  // A listener that calls a controller's handler while the controller lives and does nothing
  // after: the ads client may hear back from an ad after its controller has gone.
  template <class C, class... Args>
  static std::function<void(Args...)> guard(C* self, void (C::*handler)(Args...)) {
    return [ref = engine::refTo(self), handler](Args... args) {
      if (C* c = ref.get()) (c->*handler)(args...);
    };
  }
  // A listener that only writes a fixed log line.
  static std::function<void()> logLine(const char* text);

 private:
  engine::World& world_;
};

}  // namespace game
