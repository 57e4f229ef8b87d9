// The data folder's replays/: every finished level run, the newest few of each level kept, and
// the player's best finished run of each level (the ghost's).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/ReplayFile.h"

namespace game {

class ReplayLibrary {
 public:
  // Runs of one level kept besides its best.
  static constexpr int kKeptPerLevel = 10;

  explicit ReplayLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
  const std::filesystem::path& folder() const { return folder_; }

  // Writes the run as a new file (and as the level's best when it is a faster finish);
  // the path written, or empty (with the reason logged) when it could not be.
  std::filesystem::path save(const engine::ReplayData& run);
  std::filesystem::path bestPath(const std::string& scene, int level) const;
  // The best finished run of a level; empty when there is none or it cannot be read.
  std::optional<engine::ReplayData> best(const std::string& scene, int level) const;
  // The last run saved in this game ("" before any).
  const std::filesystem::path& lastSaved() const { return lastSaved_; }

 private:
  void prune(const std::string& prefix) const;

  std::filesystem::path folder_;
  std::filesystem::path lastSaved_;
  int saved_ = 0;
};

}  // namespace game
