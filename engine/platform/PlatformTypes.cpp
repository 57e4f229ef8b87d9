// Type registration of the platform components.
#include "engine/platform/PlatformTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/NetworkView.h"

namespace engine {

void registerPlatformTypes(TypeRegistry& r) {
  r.add<NetworkView>("NetworkView").fields(AERO_NAMED(NetworkView, viewID));
}

}  // namespace engine
