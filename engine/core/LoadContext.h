// State shared while one content file is read: where we are, and references to resolve later.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/LoadError.h"

namespace engine {

class GameObject;
class World;

class LoadContext {
 public:
  LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}

  World& world() const { return world_; }
  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  void setObjectPath(std::string p) { objectPath_ = std::move(p); }
  std::string fieldName;  // the field being read, for error messages

  [[noreturn]] void fail(const std::string& problem) const {
    throw LoadError(file_, objectPath_, fieldName.empty() ? problem : "field \"" + fieldName + "\": " + problem);
  }

  // Resolves "@Root/Child" against the objects of this file; fails when nothing is there.
  GameObject& resolvePath(const std::string& path) const;
  // Runs fn once every object of the file exists; failures name this object and field.
  void defer(std::function<void(LoadContext&)> fn);
  void runDeferred();

  std::vector<GameObject*> roots;  // the file's top-level objects

 private:
  struct Deferred {
    std::string objectPath, fieldName;
    std::function<void(LoadContext&)> fn;
  };
  World& world_;
  std::string file_;
  std::string objectPath_;
  std::vector<Deferred> deferred_;
};

}  // namespace engine
