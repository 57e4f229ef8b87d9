// Loading and reading the application settings.
#include "engine/platform/AppConfig.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace engine {

// Turns JSON text into a settings document and answers typed lookups in it by slash path. Loading
// hands the file's text to the parser, and the typed getters all go through one path walk, so a
// failed load simply makes them return their fallbacks.
AppConfig AppConfig::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    spdlog::error("App settings: cannot open {}", file.string());
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

AppConfig AppConfig::parse(const std::string& text, const std::string& shownName) {
  try {
    auto doc = nlohmann::json::parse(text);
    // Thrown into the catch below, so valid JSON such as [1, 2] also ends as an empty config.
    if (!doc.is_object()) throw std::runtime_error("top level must be an object");
    return AppConfig(std::move(doc));
  } catch (const std::exception& e) {
    spdlog::error("App settings: {} is malformed: {}", shownName, e.what());
    return {};
  }
}

// The result points into doc_, so replacing or removing that value through raw() leaves it
// dangling.
const nlohmann::json* AppConfig::node(const std::string& path) const {
  const nlohmann::json* cur = &doc_;
  size_t start = 0;
  // With <=, "links/" still looks up an empty last key instead of returning links itself.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string key = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // The const operator[] below requires an existing key; arrays end the walk here too.
    if (!cur->is_object() || !cur->contains(key)) return nullptr;
    cur = &(*cur)[key];
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur;
}

std::string AppConfig::text(const std::string& path, const std::string& fallback) const {
  const auto* n = node(path);
  return n && n->is_string() ? n->get<std::string>() : fallback;
}

double AppConfig::number(const std::string& path, double fallback) const {
  const auto* n = node(path);
  // Integers count as numbers, so 3 reads as 3.0, but the string "3" gives the fallback.
  return n && n->is_number() ? n->get<double>() : fallback;
}

bool AppConfig::flag(const std::string& path, bool fallback) const {
  const auto* n = node(path);
  return n && n->is_boolean() ? n->get<bool>() : fallback;
}

}  // namespace engine
