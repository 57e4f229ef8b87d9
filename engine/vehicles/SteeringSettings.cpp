// The shared steering record as a world service.
#include "engine/vehicles/SteeringSettings.h"

#include "engine/core/World.h"

namespace engine {

SteeringSettings& SteeringSettings::of(World& world) { return world.serviceOrNew<SteeringSettings>(); }

}  // namespace engine
