// The simulated ads on screen: the full-screen ad with its countdown and close button, and banners.
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdsClient.h"

struct ImDrawList;
struct ImFont;

namespace engine {

// Works in window pixels (y down). The ad client thinks in density-independent pixels of its
// configured screen; the overlay scales those to the window so a medium rectangle keeps its
// share of the screen whatever the window size.
class AdOverlay {
 public:
  struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  };
  struct FullScreen {
    AdsClient::Format format;
    Box screen;
    Box closeButton;
    std::string title;      // "Advertisement" or "Rewarded video"
    std::string countdown;  // whole seconds left, rounded up
  };
  struct BannerBox {
    Box box;
    std::string label;
    const AdsClient::Banner* banner = nullptr;
  };
  struct Layout {
    std::optional<FullScreen> fullScreen;
    std::vector<BannerBox> banners;
  };

  // What the overlay shows for the client's state in a window of that size.
  static Layout layout(const AdsClient& ads, const glm::vec2& windowSize);
  static Box bannerBox(const AdsClient::Banner& banner, const AdsClient::Settings& screen, const glm::vec2& windowSize);

  // Mouse presses on the ads. True when the overlay took the event (the game below must not
  // see it). While a full-screen ad is up it takes every press: a press and release on the
  // close button closes the ad, a click anywhere else on it is a click on the ad. Otherwise a
  // press and release on one banner is a click on that banner.
  bool pointerDown(AdsClient& ads, const glm::vec2& at, const glm::vec2& windowSize);
  bool pointerUp(AdsClient& ads, const glm::vec2& at, const glm::vec2& windowSize);

  static void draw(ImDrawList& list, ImFont* font, const Layout& layout);

 private:
  enum class Pressed { None, Close, Body, Banner };
  static const BannerBox* bannerAt(const Layout& layout, const glm::vec2& at);
  Pressed pressed_ = Pressed::None;
  const AdsClient::Banner* pressedBanner_ = nullptr;
};

}  // namespace engine
