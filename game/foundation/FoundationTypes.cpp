// Type registration of the shared behaviours.
#include "game/foundation/FoundationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/BackKeyPause.h"

namespace game {

void registerFoundationTypes(engine::TypeRegistry& r) {
  r.add<BackKeyPause>("BackKeyPause")
      .field("pauseButton", &BackKeyPause::pauseButton)
      .field("resumeButton", &BackKeyPause::resumeButton);
}

}  // namespace game
