// Type registration of the effect components.
#include "engine/effects/EffectsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/RadialBlur.h"
#include "engine/effects/SmokePuffs.h"

namespace engine {

// Describes four effect components to the type registry, giving each a name, fields reachable by
// that name and, for the window pane, an operation. The strings are independent of the C++
// members, so renaming a member leaves the registered name unchanged until its string is edited
// too.
void registerEffectsTypes(TypeRegistry& r) {
  r.add<RadialBlur>("RadialBlur").field("strength", &RadialBlur::strength);
  // The operation is registered as "Break", while the method behind it is breakPane().
  r.add<BreakableWindow>("BreakableWindow")
      .field("rows", &BreakableWindow::rows)
      .field("columns", &BreakableWindow::columns)
      .field("pieceMass", &BreakableWindow::pieceMass)
      .field("burstSpeed", &BreakableWindow::burstSpeed)
      .field("pieceLifetime", &BreakableWindow::pieceLifetime)
      .op("Break", &BreakableWindow::breakPane);
  // The count of pushed bodies is left out because start() computes it.
  r.add<ExplosionEffect>("ExplosionEffect")
      .field("radius", &ExplosionEffect::radius)
      .field("force", &ExplosionEffect::force)
      .field("upwardsModifier", &ExplosionEffect::upwardsModifier)
      .field("lifetime", &ExplosionEffect::lifetime);
  r.add<SmokePuffs>("SmokePuffs")
      .field("period", &SmokePuffs::period)
      .field("rise", &SmokePuffs::rise)
      .field("grow", &SmokePuffs::grow)
      .field("spread", &SmokePuffs::spread)
      .field("startSize", &SmokePuffs::startSize)
      .field("once", &SmokePuffs::once);
}

}  // namespace engine
