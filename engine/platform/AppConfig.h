// The application's settings from content/app.json: links, advertising ids, server address.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class AppConfig {
 public:
  AppConfig() = default;
  explicit AppConfig(nlohmann::json doc) : doc_(std::move(doc)) {}
  // Reads the file; a missing or malformed file gives an empty config and a log line.
  static AppConfig load(const std::filesystem::path& file);
  // The same from the file's text; shownName names it in the log.
  static AppConfig parse(const std::string& text, const std::string& shownName);

  // A value by slash path ("links/privacyPolicy"); the fallback when absent or of another type.
  std::string text(const std::string& path, const std::string& fallback = "") const;
  double number(const std::string& path, double fallback = 0.0) const;
  bool flag(const std::string& path, bool fallback = false) const;
  const nlohmann::json* node(const std::string& path) const;
  nlohmann::json& raw() { return doc_; }

 private:
  nlohmann::json doc_ = nlohmann::json::object();
};

}  // namespace engine
