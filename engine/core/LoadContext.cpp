// Resolving object paths and deferred references within one content file.
#include "engine/core/LoadContext.h"

#include "engine/core/GameObject.h"

namespace engine {

// Turns "@Root/Child" paths into objects and runs lookups queued while the file was being read.
// The roots list must be filled before runDeferred, since paths are searched only there.
GameObject& LoadContext::resolvePath(const std::string& rawPath) const {
  if (rawPath.size() < 2 || rawPath[0] != '@') fail("object path \"" + rawPath + "\" must start with @");
  const std::string_view path = std::string_view(rawPath).substr(1);
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return *r;
    if (GameObject* found = r->findChild(path.substr(slash + 1))) return *found;
  }
  fail("reference \"" + rawPath + "\" does not resolve to an object of this file");
}

void LoadContext::defer(std::function<void(LoadContext&)> fn) {
  // Saves the current object and field, which will have changed by the time fn runs.
  deferred_.push_back({objectPath_, fieldName, std::move(fn)});
}

void LoadContext::runDeferred() {
  for (auto& d : deferred_) {
    // Restored so that a failure inside fn names the place that queued it.
    objectPath_ = d.objectPath;
    fieldName = d.fieldName;
    d.fn(*this);
  }
  deferred_.clear();
  fieldName.clear();
}

}  // namespace engine
