// What the two banner owners (the ad controller's top banner, the rectangle banner) do alike.
#pragma once
#include "engine/core/Ref.h"
#include "engine/platform/AdsClient.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace game {

class AdsCallerManager;
class RectangleBannerAd_aa;

// Each owner keeps its own banner and its own load counter (0 not loaded, 1 just loaded,
// 2 loaded and hidden); these are the rules both follow.
class Banners {
 public:
  // Subscribes the banner's notifications, then loads it: a load sets the owner's counter to 1
  // and a failure to 0 while the owner lives; the other notifications only write log lines.
  static void listenAndLoad(engine::AdsClient::Banner& banner, engine::Component& owner, int& counter);
  // A scene's request to show or hide it; a player who bought the game without ads sees none.
  static void show(engine::World& world, engine::AdsClient::Banner* banner, bool on);
  // A freshly loaded banner shows by itself; it stays hidden until a scene asks for it.
  static void hideWhenFresh(engine::AdsClient::Banner* banner, int& counter);

  // A scene's two banners, found by type: the ad controller's top banner and the rectangle one.
  static void find(engine::World& world, engine::Ref<AdsCallerManager>& top, engine::Ref<RectangleBannerAd_aa>& rect);
  // Both shown or both hidden; either may be missing.
  static void showBoth(const engine::Ref<AdsCallerManager>& top, const engine::Ref<RectangleBannerAd_aa>& rect,
                       bool on);
};

}  // namespace game
