// The scene files read last, kept parsed, so that a restart or a scene that reloads itself reads none again.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class SceneDocCache {
 public:
  // The document of `file`: the one kept, if it was read from the file as it is now (same write
  // time and size), else the one `read` returns, kept in place of the least recently used. It
  // stays valid while the caller holds it, whatever is read meanwhile.
  std::shared_ptr<const nlohmann::json> get(const std::filesystem::path& file,
                                            const std::function<nlohmann::json()>& read);

 private:
  struct Entry {
    std::string file;
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::shared_ptr<const nlohmann::json> doc;
  };
  // A mode scene and its level scenes.
  static constexpr size_t kKept = 4;
  std::vector<Entry> entries_;  // most recently used first
};

}  // namespace engine
