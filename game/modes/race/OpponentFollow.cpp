// The see-through volume on an opponent: its paint turns transparent while the player is near.
#include "game/modes/race/OpponentFollow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/vehicles/AIDriver.h"
#include "game/modes/race/AiData.h"

namespace game {

namespace {

// Follows one opponent and fades its shared paint materials while the player is inside the trigger
// volume. A routine picks the opponent and records each material's look in opaque_; the trigger
// handlers then switch between that record and the faded look. Until the record is filled, they
// change nothing.
constexpr float kSeeThroughAlpha = 0.35f;

}  // namespace

void OpponentFollow::start() { startRoutine(takeFirstOpponent(), "takeFirstOpponent"); }

engine::Routine OpponentFollow::takeFirstOpponent() {
  co_await engine::seconds(1.0);
  if (auto* ai = world().findObjectOfType<engine::AIDriver>()) {
    target = ai->gameObject().ref();
    if (auto* data = ai->gameObject().getComponent<AiData>()) opponentMaterial = data->carMaterials;
  }
  // Must come before any fading: a look recorded from a faded material would later be restored as
  // the opaque one.
  rememberOpaqueLooks();
  setSeeThrough(false);
}

void OpponentFollow::update() {
  if (engine::GameObject* t = target.get())
    transform().setPositionAndRotation(t->transform().position(), t->transform().rotation());
}

void OpponentFollow::onTriggerEnter(const engine::Collision& c) {
  if (c.other && c.other->compareTag("Player")) setSeeThrough(true);
}

void OpponentFollow::onTriggerExit(const engine::Collision& c) {
  if (c.other && c.other->compareTag("Player")) setSeeThrough(false);
}

void OpponentFollow::rememberOpaqueLooks() {
  opaque_.clear();
  auto* library = world().service<engine::MaterialLibrary>();
  if (!library) return;
  // Names the library does not know are left out, so setSeeThrough looks up only materials found
  // here.
  for (const std::string& name : opponentMaterial)
    if (library->has(name)) {
      const engine::Material& m = *library->get(name);
      opaque_[name] = {m.transparent, m.color.a};
    }
}

void OpponentFollow::setSeeThrough(bool on) {
  // The materials are shared: every object painted with them changes at once.
  auto* library = world().service<engine::MaterialLibrary>();
  if (!library) return;
  for (const auto& [name, look] : opaque_) {
    engine::Material& m = *library->get(name);
    m.transparent = on || look.transparent;
    // Fading never raises alpha: 1.0 becomes 0.35, while a paint already at 0.2 stays at 0.2.
    m.color.a = on ? std::min(look.alpha, kSeeThroughAlpha) : look.alpha;
  }
}

}  // namespace game
