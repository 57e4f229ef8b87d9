// Ad overlay layout, clicks and drawing.
#include "engine/window/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// In a window 1080 pixels high the close button is 81 pixels wide and sits 27 pixels from the top
// and right edges.
constexpr float kCloseSizeShare = 0.075f;  // of the window height
constexpr float kCloseMargin = 0.025f;

// The numbers are the banner's own size in the client's units, not the scaled pixels on screen.
std::string bannerLabel(const AdsClient::Banner& banner) {
  const AdsClient::Size s = banner.size();
  if (s == AdsClient::Size::mediumRectangle()) return "Ad 300x250";
  return "Ad " + std::to_string(s.width) + "x" + std::to_string(s.height);
}

ImVec2 im(const glm::vec2& v) { return ImVec2(v.x, v.y); }

// The text is measured at the size it is drawn with, as one unwrapped line, because AddText wants
// the top left corner: half the measured size is taken off the centre.
void centredText(ImDrawList& list, ImFont* font, float size, const glm::vec2& centre, ImU32 colour,
                 const std::string& text) {
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
  list.AddText(font, size, ImVec2(centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f), colour, text.c_str());
}

}  // namespace

// Example: a 360x640 screen in a 720x1280 window gives k = 2, so a 320x50 banner becomes 640x100.
// The room left is 80x1180, and at Bottom the box runs from (40, 1180) to (680, 1280).
AdOverlay::Box AdOverlay::bannerBox(const AdsClient::Banner& banner, const AdsClient::Settings& screen,
                                    const glm::vec2& windowSize) {
  // At least 1 on each axis, so an unset screen size can't cause a division by zero.
  const glm::vec2 dp(static_cast<float>(std::max(1, screen.screenWidth)),
                     static_cast<float>(std::max(1, screen.screenHeight)));
  const glm::vec2 scale = windowSize / dp;
  // One scale for both axes, so a rectangle stays a rectangle in a window of another shape.
  const float k = std::min(scale.x, scale.y);
  // Capped to the window on each axis, which keeps room from going negative and the banner from
  // starting off screen.
  const glm::vec2 size = glm::min(
      glm::vec2(static_cast<float>(banner.size().width), static_cast<float>(banner.size().height)) * k, windowSize);
  const glm::vec2 room = windowSize - size;
  glm::vec2 at(room.x * 0.5f, 0.0f);
  using P = AdsClient::Position;
  switch (banner.position()) {
    case P::Top:
      at = {room.x * 0.5f, 0.0f};
      break;
    case P::Bottom:
      at = {room.x * 0.5f, room.y};
      break;
    case P::TopLeft:
      at = {0.0f, 0.0f};
      break;
    case P::TopRight:
      at = {room.x, 0.0f};
      break;
    case P::BottomLeft:
      at = {0.0f, room.y};
      break;
    case P::BottomRight:
      at = room;
      break;
    case P::Center:
      at = room * 0.5f;
      break;
  }
  return Box{at, at + size};
}

// Built afresh from the client's state on each call and kept nowhere, so a press, its release and
// the drawing each see the ads as they are at that moment. The banner pointers in it still belong
// to the client.
AdOverlay::Layout AdOverlay::layout(const AdsClient& ads, const glm::vec2& windowSize) {
  Layout out;
  for (const AdsClient::Banner* b : ads.displayedBanners())
    out.banners.push_back({bannerBox(*b, ads.settings(), windowSize), bannerLabel(*b), b});
  if (auto showing = ads.showing()) {
    // The empty braces are the close button, title and countdown, filled in below.
    FullScreen f{showing->format, Box{glm::vec2(0.0f), windowSize}, {}, {}, {}};
    // The 24 pixel minimum takes over in windows less than 320 pixels high, so the button stays
    // big enough to hit.
    const float side = std::max(24.0f, windowSize.y * kCloseSizeShare);
    const float margin = windowSize.y * kCloseMargin;
    f.closeButton = Box{{windowSize.x - margin - side, margin}, {windowSize.x - margin, margin + side}};
    f.title = showing->format == AdsClient::Format::RewardedVideo ? "Rewarded video" : "Advertisement";
    // 2.3 seconds left shows as 3, and a negative rest shows as 0. The tiny subtraction stops
    // rounding noise just above a whole number, such as 3.0000000001, from showing as 4.
    f.countdown = std::to_string(static_cast<int>(std::ceil(std::max(0.0, showing->remainingSeconds) - 1e-9)));
    out.fullScreen = std::move(f);
  }
  return out;
}

// The result points into the given layout and is valid only as long as that layout; null when no
// banner is hit.
const AdOverlay::BannerBox* AdOverlay::bannerAt(const Layout& layout, const glm::vec2& at) {
  // The last drawn is on top.
  for (auto it = layout.banners.rbegin(); it != layout.banners.rend(); ++it)
    if (it->box.contains(at)) return &*it;
  return nullptr;
}

// Forgets any earlier press first, so a press that misses everything leaves None behind and its
// release goes to the game.
bool AdOverlay::pointerDown(AdsClient& ads, const glm::vec2& at, const glm::vec2& windowSize) {
  pressed_ = Pressed::None;
  pressedBanner_ = nullptr;
  const Layout l = layout(ads, windowSize);
  if (!l.fullScreen) {
    const BannerBox* hit = bannerAt(l, at);
    if (!hit) return false;
    pressed_ = Pressed::Banner;
    // Keeps the client's banner and not the BannerBox, which dies with the local layout.
    pressedBanner_ = hit->banner;
    return true;
  }
  pressed_ = l.fullScreen->closeButton.contains(at) ? Pressed::Close : Pressed::Body;
  return true;
}

// The press is read and cleared before anything else, so each press is used up by one release
// whatever path is taken. The layout is built again because ads may have come or gone since the
// press.
bool AdOverlay::pointerUp(AdsClient& ads, const glm::vec2& at, const glm::vec2& windowSize) {
  const Pressed was = pressed_;
  const AdsClient::Banner* banner = pressedBanner_;
  pressed_ = Pressed::None;
  pressedBanner_ = nullptr;
  const Layout l = layout(ads, windowSize);
  if (was == Pressed::Banner) {
    // The remembered pointer is only compared with banners displayed now, and it reaches the
    // client only on a match. A full-screen ad that opened since the press cancels the click.
    const BannerBox* hit = l.fullScreen ? nullptr : bannerAt(l, at);
    if (hit && hit->banner == banner) ads.clickBanner(banner);
    return true;
  }
  // The overlay swallows the release only if it also took the press, so the game never sees half a
  // click.
  if (!l.fullScreen) return was != Pressed::None;  // the ad went away under the finger
  const bool onClose = l.fullScreen->closeButton.contains(at);
  // Press and release must agree: pressing the button and sliding off it, or sliding onto it from
  // the ad, does nothing.
  if (was == Pressed::Close && onClose) ads.closeShowing();
  if (was == Pressed::Body && !onClose) ads.clickShowing();
  return true;
}

// Banners go first, so a full-screen ad covers them.
void AdOverlay::draw(ImDrawList& list, ImFont* font, const Layout& layout) {
  for (const BannerBox& b : layout.banners) {
    list.AddRectFilled(im(b.box.min), im(b.box.max), IM_COL32(250, 214, 90, 240));
    list.AddRect(im(b.box.min), im(b.box.max), IM_COL32(120, 90, 20, 255), 0.0f, 0, 2.0f);
    // The label is 30% of the banner's height within 10 to 28 pixels: 15 for a height of 50, 28
    // for a height of 100.
    const float h = b.box.max.y - b.box.min.y;
    centredText(list, font, std::clamp(h * 0.3f, 10.0f, 28.0f), (b.box.min + b.box.max) * 0.5f,
                IM_COL32(60, 45, 10, 255), b.label);
  }
  if (!layout.fullScreen) return;
  const FullScreen& f = *layout.fullScreen;
  const glm::vec2 size = f.screen.max - f.screen.min;
  // The colours go clockwise from the top left corner, so the gradient runs from the top edge to
  // the bottom edge.
  list.AddRectFilledMultiColor(im(f.screen.min), im(f.screen.max), IM_COL32(40, 20, 70, 255), IM_COL32(40, 20, 70, 255),
                               IM_COL32(150, 40, 90, 255), IM_COL32(150, 40, 90, 255));
  const glm::vec2 centre = (f.screen.min + f.screen.max) * 0.5f;
  centredText(list, font, std::max(14.0f, size.y * 0.08f), centre - glm::vec2(0.0f, size.y * 0.08f),
              IM_COL32(255, 255, 255, 255), f.title);
  centredText(list, font, std::max(12.0f, size.y * 0.14f), centre + glm::vec2(0.0f, size.y * 0.08f),
              IM_COL32(255, 230, 120, 255), f.countdown);
  const Box& c = f.closeButton;
  const glm::vec2 cc = (c.min + c.max) * 0.5f;
  // The disc is inscribed in the square box that takes the clicks, so the corners outside the disc
  // close the ad too.
  const float r = (c.max.x - c.min.x) * 0.5f;
  list.AddCircleFilled(im(cc), r, IM_COL32(20, 20, 20, 220));
  list.AddCircle(im(cc), r, IM_COL32(255, 255, 255, 255), 0, 2.0f);
  // The arms reach about 0.64 of the radius along the diagonal, which keeps the cross inside the
  // disc.
  const float a = r * 0.45f;
  list.AddLine(ImVec2(cc.x - a, cc.y - a), ImVec2(cc.x + a, cc.y + a), IM_COL32(255, 255, 255, 255), 3.0f);
  list.AddLine(ImVec2(cc.x - a, cc.y + a), ImVec2(cc.x + a, cc.y - a), IM_COL32(255, 255, 255, 255), 3.0f);
}

}  // namespace engine
