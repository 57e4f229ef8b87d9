// UI layout in window pixels and hit testing.
#include "engine/render/gl/UiFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/gl/SceneView.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// glm matrices are indexed by column, so m[2] is the translation column.
glm::mat3 translate2(const glm::vec2& t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// Canvas pixels (y up) to window pixels (y down) for a canvas whose bottom-left lands at origin.
glm::mat3 canvasToWindow(const glm::vec2& origin, float s) {
  // With s = 2 and origin (0, 1080), the canvas point (100, 50) lands on the window point (200,
  // 980).
  glm::mat3 m(1.0f);
  m[0][0] = s;
  m[1][1] = -s;
  m[2] = glm::vec3(origin, 1.0f);
  return m;
}

// The sign tells on which side of a the vector b lies; zero means they are parallel.
float cross2(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// The matrix is affine, so the third component stays 1 and is dropped without a division.
glm::vec2 UiElement::windowPoint(const glm::vec2& p) const { return glm::vec2(toWindow * glm::vec3(p, 1.0f)); }

bool UiElement::contains(const glm::vec2& p) const {
  // The corners turn one way round the quad (either way, after the y flip): inside means
  // the same side of every edge.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const float c = cross2(corners[(i + 1) % 4] - corners[i], p - corners[i]);
    const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    // A point exactly on an edge's line favours neither side, so the border itself counts as
    // inside.
    if (s == 0) continue;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

float UiFrame::pulseOf(const GameObject& obj, double t) {
  float amount = 0.0f, speed = 2.0f;
  if (const auto* anim = obj.getComponent<AttentionAnimation>(); anim && anim->isActiveAndEnabled()) {
    amount = anim->amount;
    speed = anim->speed;
  } else if (const auto* b = obj.getComponent<Button>(); b && b->enabled() && b->pulse) {
    amount = 0.08f;
  }
  return 1.0f + amount * static_cast<float>(std::sin(t * speed * 3.14159265358979));
}

// Refills elements_ in paint order, later ones on top. Element pointers from an earlier hit() are
// invalid afterwards.
void UiFrame::build(World& world, const glm::vec2& windowSize, const SceneView* view) {
  elements_.clear();
  std::vector<Canvas*> roots;
  for (Canvas* c : world.findObjectsOfType<Canvas>()) {
    const GameObject* parent = c->gameObject().parent();
    // A canvas inside another one is not a root: visit() reaches it through its parent, and
    // listing it here would add its elements twice.
    if (!parent || !UiLayout::canvasOf(*parent)) roots.push_back(c);
  }
  // Stable, so canvases with equal sortOrder keep the order in which they were found.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  const double t = world.time().unscaledTime;
  for (Canvas* c : roots) {
    if (!c->worldSpace) {
      const float s = UiLayout::canvasScale(c->referenceSize, windowSize);
      const UiBox box = UiLayout::canvasBox(c->referenceSize, windowSize);
      visit(c->gameObject(), box, canvasToWindow(glm::vec2(0.0f, windowSize.y), s), s, t);
      continue;
    }
    if (!view || !view->valid) continue;
    const glm::vec3 at = c->transform().position();
    const glm::vec4 eye = view->view * glm::vec4(at, 1.0f);
    // View space looks along negative z. This test must come before the divisions by clip.w and
    // -eye.z below.
    if (eye.z >= -view->camera->nearClip) continue;  // behind the camera
    const glm::vec4 clip = view->projection * eye;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 centre((ndc.x * 0.5f + 0.5f) * windowSize.x, (0.5f - ndc.y * 0.5f) * windowSize.y);
    const float tanHalf = std::tan(glm::radians(view->camera->fieldOfView) * 0.5f);
    const float s = c->worldScale * windowSize.y / (2.0f * -eye.z * tanHalf);
    // From the centre to the bottom-left corner: for a 200 by 100 canvas at s = 0.5 that is (-50,
    // +25), the plus because window y points down.
    const glm::vec2 origin = centre + glm::vec2(-c->referenceSize.x, c->referenceSize.y) * 0.5f * s;
    visit(c->gameObject(), UiBox{glm::vec2(0.0f), c->referenceSize}, canvasToWindow(origin, s), s, t);
  }
}

// Adds the object before its children, so children lie on top. An inactive object hides its whole
// subtree.
void UiFrame::visit(GameObject& obj, const UiBox& parentBox, const glm::mat3& parentToWindow, float pixelScale,
                    double t) {
  if (!obj.activeSelf()) return;
  // An object with a Canvas ignores its own UiRect and fills the box it is given.
  const UiRect* rect = obj.getComponent<Canvas>() ? nullptr : obj.getComponent<UiRect>();
  const UiBox box = rect ? UiLayout::place(*rect, parentBox) : parentBox;
  const glm::vec2 pivot = rect ? box.min + rect->pivot * box.size() : box.center();
  // Scale, pulse and turn act around the pivot and carry over to the children, as a
  // pulsing button takes its label along.
  const glm::vec3 s3 = obj.transform().localScale();
  const float pulse = pulseOf(obj, t);
  const float turn = glm::radians(obj.transform().localEulerAngles().z);
  glm::mat3 local(1.0f);
  local[0][0] = std::cos(turn) * s3.x * pulse;
  local[0][1] = std::sin(turn) * s3.x * pulse;
  local[1][0] = -std::sin(turn) * s3.y * pulse;
  local[1][1] = std::cos(turn) * s3.y * pulse;
  // Read from right to left: move the pivot to zero, turn and scale, move it back, then apply the
  // parent's mapping.
  const glm::mat3 toWindow = parentToWindow * translate2(pivot) * local * translate2(-pivot);

  UiElement e;
  e.object = &obj;
  // A disabled component counts as missing. An object left with none adds no element, but its
  // children are still visited.
  auto live = [](auto* c) { return c && c->enabled() ? c : nullptr; };
  e.image = live(obj.getComponent<Image>());
  e.text = live(obj.getComponent<Text>());
  e.button = live(obj.getComponent<Button>());
  e.input = live(obj.getComponent<InputField>());
  if (e.image || e.text || e.button || e.input) {
    e.box = box;
    e.toWindow = toWindow;
    e.pixelScale = pixelScale * pulse * std::sqrt(std::abs(s3.x * s3.y));
    e.turned = std::abs(toWindow[0][1]) > 1e-4f || std::abs(toWindow[1][0]) > 1e-4f;
    // The corners must go round the quad in order, because contains() walks its edges from one to
    // the next.
    const glm::vec2 c[4] = {box.min, {box.max.x, box.min.y}, box.max, {box.min.x, box.max.y}};
    for (int i = 0; i < 4; ++i) e.corners[i] = e.windowPoint(c[i]);
    elements_.push_back(e);
  }
  // Children are laid out in the unscaled box; scale and turn reach them only through toWindow.
  for (auto& child : obj.children()) visit(*child, box, toWindow, pixelScale, t);
}

// Searches from the top down. Any element stops the search, so a plain image covers a button
// beneath it.
const UiElement* UiFrame::hit(const glm::vec2& p) const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    if (it->contains(p)) return &*it;
  return nullptr;
}

// Climbs from the topmost element to the nearest enabled field. If that one is not interactable
// the answer is null, without looking further up.
InputField* UiFrame::fieldAt(const glm::vec2& p) const {
  const UiElement* top = hit(p);
  for (const GameObject* o = top ? top->object : nullptr; o; o = o->parent()) {
    if (auto* f = o->getComponent<InputField>(); f && f->enabled()) return f->interactable ? f : nullptr;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

// Climbing lets a click on a label press the button around it. The climb ends at the first object
// with a Canvas, after checking that object itself.
Button* UiFrame::buttonAt(const glm::vec2& p) const {
  const UiElement* top = hit(p);
  if (!top) return nullptr;
  for (const GameObject* o = top->object; o; o = o->parent()) {
    if (auto* b = o->getComponent<Button>(); b && b->enabled()) return b->pressable() ? b : nullptr;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace engine
