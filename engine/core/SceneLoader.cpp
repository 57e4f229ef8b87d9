// Reading scene and template files into object trees.
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/FieldIO.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneDocCache.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

// Turns the JSON files of scenes and templates into detached trees of objects with their
// components. buildObject recurses through children and, by way of buildTemplate, through the
// templates an entry names; applyObjectKeys and addComponents then write the entry's own keys over
// the result. A LoadContext per file carries the place for error messages, the roots built so far
// and the work put off until they all exist. The depth counter and the template chain are shared
// by the whole recursion, and guards restore them when a LoadError unwinds.
std::filesystem::path SceneLoader::scenePath(const std::string& name) const {
  return world_.contentDir() / "scenes" / (name + ".json");
}

std::filesystem::path SceneLoader::templatePath(const std::string& name) const {
  return world_.contentDir() / "templates" / (name + ".json");
}

namespace {
// Names come from content and scripts; they must not walk out of the content folder.
bool safeName(const std::string& name) {
  // A single slash inside the name passes, so "caves/entry" reaches a subfolder, while an empty
  // name, "/entry" and "a..b" are refused.
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
         name.find('\\') == std::string::npos;
}
}  // namespace

bool SceneLoader::sceneExists(const std::string& name) const {
  // With the error_code overload a file system failure reads as "not there" instead of throwing
  // out of a yes-or-no question.
  std::error_code ec;
  return safeName(name) && std::filesystem::is_regular_file(scenePath(name), ec);
}

bool SceneLoader::templateExists(const std::string& name) const {
  std::error_code ec;
  return safeName(name) && std::filesystem::is_regular_file(templatePath(name), ec);
}

// Turns both an unreadable file and a parse error into LoadError, the one type that World and
// buildObject catch.
json SceneLoader::readJson(const std::filesystem::path& file, const std::string& shownName) {
  std::ifstream in(file);
  if (!in) throw LoadError(shownName, "", "cannot open file");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    throw LoadError(shownName, "", std::string("malformed JSON: ") + e.what());
  }
}

// The position in the returned list is the build index, so a bad entry fails the whole list:
// skipping it would shift every later index.
std::vector<std::string> SceneLoader::readBuildList() const {
  const auto file = world_.contentDir() / "build.json";
  const json doc = readJson(file, file.string());
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw LoadError(file.string(), "", "expected {\"scenes\": [names in build order]}");
  std::vector<std::string> out;
  for (auto& s : doc["scenes"]) {
    if (!s.is_string()) throw LoadError(file.string(), "", "scene names must be texts");
    out.push_back(s.get<std::string>());
  }
  return out;
}

std::unique_ptr<Scene> SceneLoader::buildScene(const std::string& name, int buildIndex) {
  if (!safeName(name)) throw LoadError(name, "", "not a valid scene name");
  const auto file = scenePath(name);
  // The world keeps the last documents read: a restart or a reload parses no file again.
  auto* docs = world_.service<SceneDocCache>();
  // The cache is created on the first scene load and lives in the world as a service.
  if (!docs) {
    world_.setService(std::make_shared<SceneDocCache>());
    docs = world_.service<SceneDocCache>();
  }
  // The reader runs only when the cache has no current copy. The shared pointer keeps the document
  // alive through the build, even if the cache drops its entry meanwhile.
  const auto doc = docs->get(file, [&] { return readJson(file, file.string()); });
  return buildSceneFromJson(*doc, name, file.string(), buildIndex);
}

std::unique_ptr<Scene> SceneLoader::buildSceneFromJson(const json& doc, const std::string& name,
                                                       const std::string& file, int buildIndex) {
  // The code below relies on fail() not returning: each check guards the accesses after it.
  LoadContext ctx(world_, file);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    ctx.fail("expected {\"scene\": name, \"objects\": [...]}");
  auto scene = std::make_unique<Scene>(name, buildIndex);
  for (auto& o : doc["objects"]) {
    GameObject& root = scene->addRoot(buildObject(o, ctx, ""));
    ctx.roots.push_back(&root);
  }
  // Must come after the loop, when ctx.roots holds every root, so that deferred work can reach
  // objects that stand later in the file.
  ctx.runDeferred();
  return scene;
}

// Checks the document before caching it, so a cached one has its "object" and a failed load leaves
// nothing behind. A hit does not look at the file again, unlike the scene cache. Inserting into a
// std::map moves no element, so the returned reference holds while nested templates are added.
const json& SceneLoader::templateDoc(const std::string& name) {
  auto it = templateCache_.find(name);
  if (it != templateCache_.end()) return it->second;
  if (!safeName(name)) throw LoadError(name, "", "not a valid template name");
  const auto file = templatePath(name);
  json doc = readJson(file, file.string());
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
    throw LoadError(file.string(), "", "expected {\"template\": name, \"object\": {...}}");
  return templateCache_.emplace(name, std::move(doc)).first->second;
}

namespace {

// A key outside this list is a load error, which catches misspellings. "note" is accepted, but
// nothing here reads it.
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "note"};

// Counts one level up for as long as it lives, also when a load error unwinds past it.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(++depth) {}
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Keeps a template's name on the chain exactly while it is being built. Without the pop during
// unwinding, a template that failed once would later be reported as including itself.
class ChainGuard {
 public:
  ChainGuard(std::vector<std::string>& chain, const std::string& name) : chain_(chain) { chain_.push_back(name); }
  ~ChainGuard() { chain_.pop_back(); }
  ChainGuard(const ChainGuard&) = delete;
  ChainGuard& operator=(const ChainGuard&) = delete;

 private:
  std::vector<std::string>& chain_;
};

}  // namespace

std::unique_ptr<GameObject> SceneLoader::buildTemplate(const std::string& name) {
  // Fetched before the chain grows and before any object exists.
  const json& doc = templateDoc(name);
  ChainGuard inChain(templateChain_, name);
  // The template gets a context of its own, so its errors name its own file and its deferred work
  // sees only its own root. That work is finished before the including object's keys are applied.
  LoadContext ctx(world_, templatePath(name).string());
  auto obj = buildObject(doc["object"], ctx, "");
  ctx.roots.push_back(obj.get());
  ctx.runDeferred();
  return obj;
}

std::unique_ptr<GameObject> SceneLoader::buildObject(const json& j, LoadContext& ctx, const std::string& parentPath) {
  if (!j.is_object()) ctx.fail("an object entry must be a JSON object");
  // A name of the wrong type becomes "" and ends in the same error as a missing one.
  const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  // Set before the checks below, so that their errors say where they arose. A nameless child of
  // "Door" shows as "Door/", a nameless root as "(unnamed)".
  ctx.setObjectPath(path.empty() ? "(unnamed)" : path);
  DepthGuard level(depth_);
  // The guard has already counted this object, so level 128 still builds and level 129 fails.
  if (depth_ > kMaxDepth) ctx.fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
  if (name.empty()) ctx.fail("every object needs a \"name\"");
  for (auto& [k, v] : j.items()) {
    bool known = false;
    for (const char* key : kObjectKeys) known = known || k == key;
    if (!known) ctx.fail("unknown object key \"" + k + "\"");
  }
  std::unique_ptr<GameObject> obj;
  if (j.contains("template")) {
    if (!j["template"].is_string()) ctx.fail("\"template\" must be a template name");
    const std::string tname = j["template"].get<std::string>();
    if (!templateExists(tname)) ctx.fail("unknown template \"" + tname + "\"");
    // If A includes B and B includes A, the chain holds A and B when A comes up again, and the
    // message reads "A > B > A". Without this check the recursion would go on until the depth
    // limit.
    if (std::find(templateChain_.begin(), templateChain_.end(), tname) != templateChain_.end()) {
      std::string chain;
      for (const auto& t : templateChain_) chain += t + " > ";
      ctx.fail("template \"" + tname + "\" includes itself (" + chain + tname + ")");
    }
    try {
      obj = buildTemplate(tname);
    } catch (const LoadError& e) {
      // Rethrown through this file's context, so each including level adds its own place to the
      // message.
      ctx.fail(std::string("template failed to load: ") + e.what());
    }
    ctx.setObjectPath(path);
    // The entry's name replaces the one the template gave its root.
    obj->setName(name);
  } else {
    obj = std::make_unique<GameObject>(world_, name);
  }
  // For a template instance, keys left out keep the template's values, while components and
  // children are added to those it brought.
  applyObjectKeys(*obj, j, ctx, path);
  return obj;
}

void SceneLoader::applyObjectKeys(GameObject& obj, const json& j, LoadContext& ctx, const std::string& path) {
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) ctx.fail("\"tag\" must be a text");
    obj.setTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    if (!isIntegerIn(j["layer"], 0, 31)) ctx.fail("\"layer\" must be an integer 0 … 31");
    obj.setLayer(j["layer"].get<int>());
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) ctx.fail("\"active\" must be true or false");
    obj.setActive(j["active"].get<bool>());
  }
  glm::vec3 v;
  if (j.contains("position")) {
    // Names the field for the reader's errors; cleared after the last of the three so that it does
    // not linger over components and children.
    ctx.fieldName = "position";
    FieldIO<glm::vec3>::read(j["position"], v, ctx);
    obj.transform().setLocalPosition(v);
  }
  if (j.contains("rotation")) {
    ctx.fieldName = "rotation";
    FieldIO<glm::vec3>::read(j["rotation"], v, ctx);
    obj.transform().setLocalEulerAngles(v);
  }
  if (j.contains("scale")) {
    ctx.fieldName = "scale";
    FieldIO<glm::vec3>::read(j["scale"], v, ctx);
    obj.transform().setLocalScale(v);
  }
  ctx.fieldName.clear();
  if (j.contains("components")) addComponents(obj, j["components"], ctx);
  if (j.contains("children")) {
    if (!j["children"].is_array()) ctx.fail("\"children\" must be an array");
    for (auto& c : j["children"]) {
      world_.adopt(buildObject(c, ctx, path), &obj);  // detached: no hooks run yet
      // The child set its own path in the shared context, so the parent's is put back for the next
      // error.
      ctx.setObjectPath(path);
    }
  }
}

void SceneLoader::addComponents(GameObject& obj, const json& list, LoadContext& ctx) {
  if (!list.is_array()) ctx.fail("\"components\" must be an array");
  for (auto& cj : list) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      ctx.fail("a component entry needs a \"type\"");
    for (auto& [k, v] : cj.items())
      if (k != "type" && k != "fields" && k != "enabled" && k != "override")
        ctx.fail("unknown component key \"" + k + "\"");
    const std::string type = cj["type"].get<std::string>();
    // The TypeInfo supplies both the factory and the field readers, so the casts inside the
    // readers match the component they are given.
    const TypeInfo* info = world_.registry().find(type);
    if (!info) ctx.fail("unknown component type \"" + type + "\"");
    if (cj.contains("override") && !cj["override"].is_boolean()) ctx.fail("\"override\" must be true or false");
    if (cj.contains("enabled") && !cj["enabled"].is_boolean()) ctx.fail("\"enabled\" must be true or false");
    // An override changes the component the object already has (from its template), so a
    // variant of a template can retune it without a second copy.
    Component* target = nullptr;
    if (cj.value("override", false)) {
      // Takes the first component of that type, which may also be one added earlier in this same
      // list; a second of the type cannot be reached by an override.
      for (auto& existing : obj.components())
        if (!target && existing->typeName() == type) target = existing.get();
      if (!target) ctx.fail("no " + type + " to override");
    } else {
      target = &obj.attachComponent(info->create());
    }
    Component& c = *target;
    if (cj.contains("enabled")) c.setEnabled(cj["enabled"].get<bool>());
    if (!cj.contains("fields")) continue;
    if (!cj["fields"].is_object()) ctx.fail("\"fields\" of " + type + " must be an object");
    // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order, not in
    // file order. A field reader must not count on another field having been read before it.
    for (auto& [k, v] : cj["fields"].items()) {
      auto f = info->fields.find(k);
      if (f == info->fields.end()) ctx.fail("component " + type + " has no field \"" + k + "\"");
      ctx.fieldName = k;
      f->second(c, v, ctx);
    }
    ctx.fieldName.clear();
  }
}

}  // namespace engine
