// The shared materials of a run, by name: a paint set on one is seen by all its users.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine {

class MaterialLibrary {
 public:
  // The material of that name, created white on first use; lives for the whole run so a
  // paint chosen in one scene is the paint seen in the next.
  std::shared_ptr<Material> get(const std::string& name);
  bool has(const std::string& name) const { return materials_.count(name) > 0; }
  const std::map<std::string, std::shared_ptr<Material>>& all() const { return materials_; }

 private:
  std::map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace engine
