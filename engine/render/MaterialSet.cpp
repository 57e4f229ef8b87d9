// Applying a scene's default materials.
#include "engine/render/MaterialSet.h"

#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

void MaterialSet::awake() {
  MaterialLibrary* lib = world().service<MaterialLibrary>();
  if (!lib) return;
  for (const Material& m : materials) {
    // Ask has() before get(), because get() creates the entry. When a name is listed twice, the
    // first one wins.
    if (m.name.empty() || lib->has(m.name)) continue;
    *lib->get(m.name) = m;
  }
}

}  // namespace engine
