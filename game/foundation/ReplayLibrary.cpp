// Saving runs into the replays folder and finding a level's best.
#include "game/foundation/ReplayLibrary.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace game {

namespace fs = std::filesystem;

namespace {

// Stores runs under names built from scene, level and a UTC stamp, which is what lets prune() find
// one level's files and order them by name. save() writes the run first, then updates the best
// file if needed, then prunes.
std::string levelName(const std::string& scene, int level) { return scene + "-" + std::to_string(level); }

// The counter keeps two saves within the same millisecond from sharing a name.
std::string stamp(int counter) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d-%03d-%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms), counter);
  return buf;
}

}  // namespace

fs::path ReplayLibrary::bestPath(const std::string& scene, int level) const {
  return folder_ / ("best-" + levelName(scene, level) + ".replay");
}

std::optional<engine::ReplayData> ReplayLibrary::best(const std::string& scene, int level) const {
  std::error_code ec;
  const fs::path file = bestPath(scene, level);
  if (!fs::exists(file, ec)) return std::nullopt;
  engine::ReplayData data;
  std::string why;
  if (!engine::ReplayFile::read(file, data, &why)) {
    spdlog::warn("Best run of {} level {} is not usable: {}", scene, level, why);
    return std::nullopt;
  }
  return data;
}

fs::path ReplayLibrary::save(const engine::ReplayData& run) {
  // The closing dash keeps level 1 from matching the files of level 10 in prune().
  const std::string prefix = levelName(run.scene, run.level) + "-";
  const fs::path file = folder_ / (prefix + stamp(++saved_) + ".replay");
  std::string why;
  if (!engine::ReplayFile::write(file, run, &why)) {
    spdlog::error("Replay not saved: {}", why);
    return {};
  }
  lastSaved_ = file;
  if (run.outcome == "complete") {
    const auto best = this->best(run.scene, run.level);
    // An unreadable best counts as none, and one from another game version is replaced even if it
    // was faster. An equal finishStep keeps the old file.
    if (!best || best->gameVersion != run.gameVersion || run.finishStep < best->finishStep) {
      // A failure here is logged, but the run itself is already saved and its path is still
      // returned.
      if (!engine::ReplayFile::write(bestPath(run.scene, run.level), run, &why))
        spdlog::error("Best run not saved: {}", why);
    }
  }
  prune(prefix);
  return file;
}

void ReplayLibrary::prune(const std::string& prefix) const {
  std::vector<fs::path> runs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder_, ec)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(prefix) && e.path().extension() == ".replay") runs.push_back(e.path());
  }
  if (runs.size() <= static_cast<std::size_t>(kKeptPerLevel)) return;
  std::sort(runs.begin(), runs.end());  // the stamps sort by time
  // With 12 runs and 10 kept, i stops at 2, so the two oldest go. Adding to i avoids an unsigned
  // subtraction.
  for (std::size_t i = 0; i + kKeptPerLevel < runs.size(); ++i) fs::remove(runs[i], ec);
}

}  // namespace game
