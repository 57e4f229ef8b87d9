// UI drawing on ImGui's draw lists.
#include "engine/render/gl/UiRenderer.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/render/gl/SpriteLook.h"
#include "engine/render/gl/TextContrast.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMeshEffect.h"

namespace engine {

namespace {

// Turns the laid-out UI elements of a frame into ImGui draw calls and runs their text fields. init
// picks the fonts once. draw first asks fillLimits how dark each fill must be for the text on it,
// then paints the elements in list order, so later pictures cover earlier ones. Pictures and texts
// go to the background draw list, text fields are small ImGui windows, and the spinner goes to the
// foreground list above both. Limits and elements share one index. What a player is typing lives
// in fields_ between frames.
constexpr float kFontBakeSize = 32.0f;
constexpr float kFontSizes[] = {18.0f, 24.0f, 48.0f, 72.0f};

ImU32 packed(const glm::vec4& c) {
  const glm::vec4 k = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
  return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, k.a));
}

ImVec2 im(const glm::vec2& v) { return ImVec2(v.x, v.y); }

// The window rectangle around an element's corners.
void bounds(const UiElement& e, glm::vec2& min, glm::vec2& max) {
  min = max = e.corners[0];
  for (const auto& c : e.corners) {
    min = glm::min(min, c);
    max = glm::max(max, c);
  }
}

// A graphic that carries a label of its own shows the label, not a glyph under it.
bool labelled(const GameObject& obj) {
  if (obj.getComponent<Text>()) return true;
  for (const auto& child : obj.children())
    if (child->activeSelf() && child->getComponent<Text>()) return true;
  return false;
}

glm::vec4 stateTint(const UiElement& e, const Button* hovered, const Button* pressed) {
  // Must come first: hovered and pressed may be null, and without this test a picture with no
  // button would equal a null pressed and come out dimmed.
  if (!e.button) return glm::vec4(1.0f);
  // Disabled wins over pressed, and pressed over hovered.
  if (!e.button->interactable) return glm::vec4(0.78f, 0.78f, 0.78f, 0.5f);
  if (e.button == pressed) return glm::vec4(0.78f, 0.78f, 0.78f, 1.0f);
  if (e.button == hovered) return glm::vec4(1.08f, 1.08f, 1.08f, 1.0f);
  return glm::vec4(1.0f);
}

}  // namespace

void UiRenderer::init() {
  ImGuiIO& io = ImGui::GetIO();
  for (const char* path :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    font_ = io.Fonts->AddFontFromFileTTF(path, kFontBakeSize);
    if (!font_) continue;
    // Texts are drawn from the copy baked nearest their size, so big titles stay crisp.
    for (float size : kFontSizes)
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(path, size)) sized_.push_back(f);
    break;
  }
  if (!font_) font_ = io.Fonts->AddFontDefault();
}

void UiRenderer::draw(World& world, const UiFrame& frame, const glm::vec2& windowSize, const Button* hovered,
                      const Button* pressed, const InputField* focus) {
  const double time = world.time().unscaledTime;
  // Cleared before the elements, because drawInput sets it again for the field that has the
  // keyboard.
  editing_ = false;
  int inputIndex = 0;
  const std::vector<float> limits = fillLimits(frame);
  for (size_t i = 0; i < frame.elements().size(); ++i) {
    const UiElement& e = frame.elements()[i];
    if (e.image)
      drawImage(e, hovered, pressed, time, limits[i]);
    else if (e.button && !e.text && !e.input)
      drawDefaultButton(e, hovered, pressed, limits[i]);
    if (e.text) drawText(e, fillUnder(frame, i) >= 0);
    if (e.input) drawInput(e, inputIndex++, e.input == focus);
  }
  // States of destroyed fields go. The key is just an address and is not followed; owner tells
  // whether the field still lives.
  for (auto it = fields_.begin(); it != fields_.end();)
    it = it->second.owner.expired() ? fields_.erase(it) : std::next(it);
  drawBusy(world, windowSize, time);
}

std::vector<float> UiRenderer::fillLimits(const UiFrame& frame) {
  // Every text darkens the fill it stands on (the topmost one under it) until it reads there.
  const auto& elements = frame.elements();
  // 1 is the brightest luminance there is, so it means no limit. Several texts on one fill leave
  // the strictest value: white text allows 1.05 / 5.175 - 0.05 = 0.153, a grey of luminance 0.5
  // allows 0.056, and the fill keeps 0.056.
  std::vector<float> limits(elements.size(), 1.0f);
  for (size_t t = 0; t < elements.size(); ++t) {
    const UiElement& text = elements[t];
    if (!text.text || text.text->text.empty() || text.text->color.a <= 0.002f) continue;
    const int f = fillUnder(frame, t);
    if (f >= 0)
      limits[static_cast<size_t>(f)] =
          std::min(limits[static_cast<size_t>(f)], TextContrast::brightestFillFor(glm::vec3(text.text->color)));
  }
  return limits;
}

int UiRenderer::fillUnder(const UiFrame& frame, size_t index) {
  const UiElement& text = frame.elements()[index];
  const glm::vec2 centre = (text.corners[0] + text.corners[2]) * 0.5f;
  // Counts down from index itself to 0: for index 2 it looks at 2, 1, 0, so the text's own picture
  // is the first candidate. The decrement sits in the test because f is unsigned and f >= 0 would
  // always hold.
  for (size_t f = index + 1; f-- > 0;) {
    const UiElement& e = frame.elements()[f];
    const bool solid = (e.image && e.image->color.a > 0.3f) || (e.button && !e.image && !e.input);
    if (solid && e.contains(centre)) return static_cast<int>(f);
  }
  return -1;
}

void UiRenderer::drawImage(const UiElement& e, const Button* hovered, const Button* pressed, double time, float limit) {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const Image& img = *e.image;
  const SpriteLook look = SpriteLook::of(img.sprite);
  glm::vec4 color = look.tint * img.color * stateTint(e, hovered, pressed);
  // fillUnder raises alpha to at least 0.94, so an invisible picture must not reach it, or it
  // would turn into a solid plate. The loading picture keeps its colour.
  if (limit < 1.0f && color.a > 0.002f && look.glyph != SpriteLook::Glyph::Loading)
    color = TextContrast::fillUnder(color, limit);
  if (look.dimsScreen && color.a > 0.002f) {
    // A dialog covers what is under it: the HUD and any dialog below fade back behind it.
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    // IM_COL32 shifts its values without clamping, so alpha is held to 150 at most.
    dl.AddRectFilled(ImVec2(0, 0), window, IM_COL32(4, 6, 12, static_cast<int>(150 * std::min(1.0f, color.a))));
  }
  if (color.a <= 0.002f) return;

  UiBox body = e.box;
  if (img.filled) body.max.x = body.min.x + body.size().x * std::clamp(img.fillAmount, 0.0f, 1.0f);
  std::vector<UiVertex> verts = {
      {body.min, color}, {{body.max.x, body.min.y}, color}, {body.max, color}, {{body.min.x, body.max.y}, color}};
  bool effects = false;
  for (UiMeshEffect* fx : e.object->getComponents<UiMeshEffect>())
    if (fx->enabled()) {
      fx->modifyMesh(verts);
      effects = true;
    }
  if (look.glyph == SpriteLook::Glyph::Loading) {
    // The loading picture: a night-blue gradient, a title and a sweeping bar.
    glm::vec2 mn, mx;
    bounds(e, mn, mx);
    dl.AddRectFilledMultiColor(im(mn), im(mx), packed(color * 1.6f), packed(color * 1.6f), packed(color),
                               packed(color));
    const float h = mx.y - mn.y, w = mx.x - mn.x;
    if (!labelled(*e.object)) {  // a panel with a text of its own says it once, in its own words
      const char* title = "Loading...";
      const float size = std::max(12.0f, h * 0.07f);
      const ImVec2 ts = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, title);
      dl.AddText(font_, size, ImVec2(mn.x + (w - ts.x) * 0.5f, mn.y + h * 0.45f), IM_COL32(235, 240, 255, 255), title);
    }
    // phase runs from 0 to 1 in about 1.67 seconds. The light piece is a tenth of the width and
    // its left end moves from 0.3 to 0.6, so its right end stops at 0.7, where the track ends.
    const float barY = mn.y + h * 0.6f, phase = static_cast<float>(std::fmod(time * 0.6, 1.0));
    dl.AddRectFilled(ImVec2(mn.x + w * 0.3f, barY), ImVec2(mn.x + w * 0.7f, barY + h * 0.012f),
                     IM_COL32(60, 70, 100, 255));
    dl.AddRectFilled(ImVec2(mn.x + w * (0.3f + 0.3f * phase), barY),
                     ImVec2(mn.x + w * (0.4f + 0.3f * phase), barY + h * 0.012f), IM_COL32(120, 200, 255, 255));
    return;
  }
  // AddRectFilled knows one colour and upright edges only, so turned elements and those changed by
  // an effect go through the vertex path.
  if (!effects && !e.turned && look.rounded) {
    const glm::vec2 a = e.windowPoint({body.min.x, body.max.y}), b = e.windowPoint({body.max.x, body.min.y});
    const glm::vec2 mn = glm::min(a, b), mx = glm::max(a, b);
    // Small things get round ends; big panels only softened corners.
    const float side = std::min(mx.x - mn.x, mx.y - mn.y);
    // At pixelScale 1 a side of 40 gives 7.2, while a side of 200 would give 36 and is held to 16.
    const float rounding = look.round ? side * 0.5f : std::min(side * 0.18f, 16.0f * e.pixelScale);
    dl.AddRectFilled(im(mn), im(mx), packed(color), rounding);
    if (e.button) dl.AddRect(im(mn), im(mx), packed(glm::vec4(glm::vec3(color) * 0.6f, color.a)), rounding, 0, 1.5f);
  } else {
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl.PrimReserve(6, 4);
    // Read after PrimReserve, which may start a new vertex range, and before PrimWriteVtx, which
    // moves the counter on; the indices below count from it.
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    for (const auto& v : verts) dl.PrimWriteVtx(im(e.windowPoint(v.position)), uv, packed(v.color));
    dl.PrimWriteIdx(base);
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    dl.PrimWriteIdx(base);
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + 3));
  }
  if (look.glyph != SpriteLook::Glyph::None && !labelled(*e.object)) {
    glm::vec2 mn, mx;
    // Uses the full box, not body, so the glyph stays put while a bar fills.
    bounds(e, mn, mx);
    SpriteLook::drawGlyph(dl, look.glyph, mn, mx,
                          IM_COL32(255, 255, 255, static_cast<int>(235 * std::min(1.0f, color.a))), time);
  }
}

void UiRenderer::drawDefaultButton(const UiElement& e, const Button* hovered, const Button* pressed, float limit) {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  glm::vec2 mn, mx;
  bounds(e, mn, mx);
  glm::vec4 color = glm::vec4(0.92f, 0.93f, 0.96f, 1.0f) * stateTint(e, hovered, pressed);
  if (limit < 1.0f) color = TextContrast::fillUnder(color, limit);
  const float rounding = std::min(std::min(mx.x - mn.x, mx.y - mn.y) * 0.2f, 16.0f * e.pixelScale);
  dl.AddRectFilled(im(mn), im(mx), packed(color), rounding);
  dl.AddRect(im(mn), im(mx), packed(glm::vec4(0.3f, 0.35f, 0.45f, color.a)), rounding, 0, 2.0f);
}

ImFont* UiRenderer::fontFor(float size) const {
  // A tie keeps the earlier find: with font_ baked at 32, size 28 is 4 away from both 24 and 32
  // and gets 32.
  ImFont* best = font_;
  for (ImFont* f : sized_)
    if (std::abs(f->FontSize - size) < std::abs(best->FontSize - size)) best = f;
  return best;
}

void UiRenderer::drawText(const UiElement& e, bool onFill) {
  const Text& t = *e.text;
  if (t.text.empty() || t.color.a <= 0.002f) return;
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  glm::vec2 mn, mx;
  bounds(e, mn, mx);
  const float size = std::max(4.0f, static_cast<float>(t.fontSize) * e.pixelScale);
  // ImGui takes a wrap width of 0 as no wrapping, so a box without width still asks for 1 pixel.
  const float wrap = std::max(1.0f, mx.x - mn.x);
  ImFont* font = fontFor(size);
  const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, t.text.c_str());
  const ImVec2 pos(mn.x + (mx.x - mn.x - ts.x) * 0.5f, mn.y + (mx.y - mn.y - ts.y) * 0.5f);
  if (!onFill) {
    // Straight over the scene: a dark halo keeps the text readable on a bright sky.
    const float r = std::max(1.0f, size * 0.06f);
    const ImU32 halo = IM_COL32(8, 10, 18, static_cast<int>(200 * std::min(1.0f, t.color.a)));
    for (const ImVec2 d : {ImVec2(-r, 0), ImVec2(r, 0), ImVec2(0, -r), ImVec2(0, r), ImVec2(r, r), ImVec2(-r, r)})
      dl.AddText(font, size, ImVec2(pos.x + d.x, pos.y + d.y), halo, t.text.c_str(), nullptr, wrap);
  }
  dl.AddText(font, size, pos, packed(t.color), t.text.c_str(), nullptr, wrap);
}

void UiRenderer::drawInput(const UiElement& e, int index, bool focus) {
  InputField& field = *e.input;
  glm::vec2 mn, mx;
  bounds(e, mn, mx);
  FieldState& state = fields_[&field];
  // A new field can sit at the address of a destroyed one. Its life token differs, so the old
  // buffer is dropped. A fresh entry has an empty owner, which counts as expired, and starts from
  // field.text too.
  if (state.owner.expired() || state.owner.lock() != field.lifeToken())
    state = FieldState{field.lifeToken(), field.text};
  ImGui::SetNextWindowPos(im(mn));
  ImGui::SetNextWindowSize(ImVec2(mx.x - mn.x, mx.y - mn.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(250, 250, 252, 255));
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(20, 24, 36, 255));
  // ImGui knows windows by name, so a field keeps its window and cursor as long as the order of
  // fields stays the same.
  const std::string name = "##field" + std::to_string(index);
  ImGui::Begin(name.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
  const float fontSize = std::max(8.0f, (mx.y - mn.y) * 0.55f);
  ImGui::PushFont(font_);
  // Acts on the current window, so it comes after Begin. A box 40 high wants 22 pixels, a scale of
  // 0.6875 with a font baked at 32.
  ImGui::SetWindowFontScale(fontSize / font_->FontSize);
  ImGui::SetNextItemWidth(mx.x - mn.x);
  if (!field.interactable) ImGui::BeginDisabled();
  // Aims at the next widget, so no other widget may come between this and the input line.
  if (focus && field.interactable) ImGui::SetKeyboardFocusHere();
  ImGui::InputTextWithHint("##text", field.placeholder.c_str(), &state.buffer);
  const bool active = ImGui::IsItemActive();
  // The field gets the text once, when the player leaves it after a change, not with each key.
  // This has to come before the buffer is refreshed from field.text below, or the typed text would
  // be lost.
  if (ImGui::IsItemDeactivatedAfterEdit()) field.typeText(state.buffer);
  if (!field.interactable) ImGui::EndDisabled();
  ImGui::PopFont();
  ImGui::End();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(2);
  if (active)
    editing_ = true;
  else
    state.buffer = field.text;  // the game may change the text; show what it holds
}

void UiRenderer::drawBusy(World& world, const glm::vec2& windowSize, double time) {
  const BusyIndicator* busy = world.service<BusyIndicator>();
  if (!busy || !busy->running()) return;
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const bool large = busy->style() == BusyIndicator::Style::Large;
  const float r = windowSize.y * (large ? 0.06f : 0.035f);
  // Below the middle, where a logo or a title never stands.
  const glm::vec2 c(windowSize.x * 0.5f, windowSize.y * 0.78f);
  const int base = busy->style() == BusyIndicator::Style::Inversed ? 30 : 255;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785398f + static_cast<float>(time * 5.0);
    // Alpha climbs from 60 to 255 with i: dot 3 gets 60 + 585 / 7 = 143. The angle grows with i
    // and with time, so the brightest dot runs ahead and the others trail behind it.
    const int alpha = 60 + 195 * i / 7;
    dl.AddCircleFilled(ImVec2(c.x + std::cos(a) * r, c.y + std::sin(a) * r), r * 0.18f,
                       IM_COL32(base, base, base, alpha));
  }
}

}  // namespace engine
