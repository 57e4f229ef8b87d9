// One place that lists the engine's component families.
#include "engine/EngineTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/effects/EffectsTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/track/TrackTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/vehicles/VehicleTypes.h"

namespace engine {

// Fills a registry with the engine's component types by handing the same registry to each family's
// own function in turn. A new family is registered through this call only once its function is
// added here.
void registerEngineTypes(TypeRegistry& registry) {
  registerUiTypes(registry);
  registerAudioTypes(registry);
  registerRenderTypes(registry);
  registerPhysicsTypes(registry);
  registerEffectsTypes(registry);
  registerTrackTypes(registry);
  registerVehicleTypes(registry);
  registerPlatformTypes(registry);
}

}  // namespace engine
