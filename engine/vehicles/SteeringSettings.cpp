// The shared steering record as a world service.
#include "engine/vehicles/SteeringSettings.h"

#include <memory>

#include "engine/core/World.h"

namespace engine {

SteeringSettings& SteeringSettings::of(World& world) {
  if (auto* s = world.service<SteeringSettings>()) return *s;
  auto created = std::make_shared<SteeringSettings>();
  world.setService(created);
  return *created;
}

}  // namespace engine
