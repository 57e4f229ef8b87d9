// Builds scenes and templates from their JSON files (see content/README.md for the format).
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class LoadContext;
class Scene;
class World;

class SceneLoader {
 public:
  // Objects nest at most this deep, counting through the templates they are built from, so a
  // malformed file is a load error and never runs the stack out.
  static constexpr int kMaxDepth = 128;

  explicit SceneLoader(World& world) : world_(world) {}

  std::filesystem::path scenePath(const std::string& name) const;
  std::filesystem::path templatePath(const std::string& name) const;
  bool sceneExists(const std::string& name) const;
  bool templateExists(const std::string& name) const;

  // The scene names of content/build.json in build-index order. Throws LoadError.
  std::vector<std::string> readBuildList() const;
  // A scene, built but not yet alive (no hooks have run). Throws LoadError.
  std::unique_ptr<Scene> buildScene(const std::string& name, int buildIndex);
  std::unique_ptr<Scene> buildSceneFromJson(const nlohmann::json& doc, const std::string& name, const std::string& file,
                                            int buildIndex);
  // A template's object tree, detached and not yet alive. Throws LoadError.
  std::unique_ptr<GameObject> buildTemplate(const std::string& name);

 private:
  std::unique_ptr<GameObject> buildObject(const nlohmann::json& j, LoadContext& ctx, const std::string& parentPath);
  void applyObjectKeys(GameObject& obj, const nlohmann::json& j, LoadContext& ctx, const std::string& path);
  void addComponents(GameObject& obj, const nlohmann::json& list, LoadContext& ctx);
  const nlohmann::json& templateDoc(const std::string& name);
  static nlohmann::json readJson(const std::filesystem::path& file, const std::string& shownName);

  World& world_;
  std::map<std::string, nlohmann::json> templateCache_;
  std::vector<std::string> templateChain_;  // the templates being built, outermost first
  int depth_ = 0;                           // objects being built, through templates too
};

}  // namespace engine
