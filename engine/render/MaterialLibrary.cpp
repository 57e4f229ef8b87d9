// Shared materials by name.
#include "engine/render/MaterialLibrary.h"

namespace engine {

std::shared_ptr<Material> MaterialLibrary::get(const std::string& name) {
  auto& slot = materials_[name];
  if (!slot) {
    slot = std::make_shared<Material>();
    slot->name = name;
  }
  return slot;
}

}  // namespace engine
