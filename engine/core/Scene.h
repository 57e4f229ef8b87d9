// A loaded scene: its name, build index and root objects.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();

  const std::string& name() const { return name_; }
  // Position in the build list, -1 for scenes only loaded additively by name.
  int buildIndex() const { return buildIndex_; }
  bool attached() const { return attached_; }

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject& addRoot(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> takeRoot(GameObject& obj);
  // A root by name, or "Root/Child/…" below it; inactive objects included.
  GameObject* findPath(std::string_view path) const;

 private:
  friend class World;
  std::string name_;
  int buildIndex_;
  bool attached_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
