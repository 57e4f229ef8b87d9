// Keeping the last scene documents while their files stay as they were.
#include "engine/core/SceneDocCache.h"

#include <algorithm>

namespace engine {

std::shared_ptr<const nlohmann::json> SceneDocCache::get(const std::filesystem::path& file,
                                                         const std::function<nlohmann::json()>& read) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
  const std::string key = file.string();
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.file == key; });
  if (it != entries_.end() && !ec && it->written == written && it->size == size) {
    std::rotate(entries_.begin(), it, it + 1);
    return entries_.front().doc;
  }
  if (it != entries_.end()) entries_.erase(it);
  // Throws on a missing or damaged file: nothing is kept then.
  auto doc = std::make_shared<const nlohmann::json>(read());
  if (ec) return doc;  // a file whose time or size cannot be read is read every time
  if (entries_.size() >= kKept) entries_.pop_back();
  entries_.insert(entries_.begin(), Entry{key, written, size, doc});
  return doc;
}

}  // namespace engine
