// Type registration of the effect components.
#include "engine/effects/EffectsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/effects/RadialBlur.h"
#include "engine/effects/SmokePuffs.h"

namespace engine {

// Puts the effect components into the given type registry, each under its class name with the
// public settings listed for it; state such as a broken pane is left out. BreakableWindow also
// gets an operation, "Break", bound to breakPane().
void registerEffectsTypes(TypeRegistry& r) {
  r.add<RadialBlur>("RadialBlur").fields(AERO_NAMED(RadialBlur, strength));
  r.add<BreakableWindow>("BreakableWindow")
      .fields(AERO_NAMED(BreakableWindow, rows, columns, pieceMass, burstSpeed, pieceLifetime))
      .op("Break", &BreakableWindow::breakPane);
  r.add<ExplosionEffect>("ExplosionEffect")
      .fields(AERO_NAMED(ExplosionEffect, radius, force, upwardsModifier, lifetime));
  r.add<SmokePuffs>("SmokePuffs").fields(AERO_NAMED(SmokePuffs, period, rise, grow, spread, startSize, once));
}

}  // namespace engine
