// Keeping and dressing the world's window dressings.
#include "engine/render/DressingList.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/WindowDressing.h"

namespace engine {

DressingList& DressingList::of(World& world) { return world.serviceOrNew<DressingList>(); }

void DressingList::add(WindowDressing& d) {
  const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.dressing == &d && !e.alive.expired() && e.alive.lock() == d.lifeToken();
  });
  if (!known) entries_.push_back({&d, d.lifeToken()});
}

void DressingList::dressAll() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive.expired(); }),
                 entries_.end());
  // Dressing may bring new dressings to life (a built arch's own parts): walk a copy.
  const std::vector<Entry> now = entries_;
  for (const Entry& e : now) {
    if (e.alive.expired() || !e.dressing->isActiveAndEnabled()) continue;
    e.dressing->dress();
    ++e.dressing->dressings_;
  }
}

}  // namespace engine
