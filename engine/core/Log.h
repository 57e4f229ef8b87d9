// The game's log: plain text lines to the console and to logs/ in the data folder,
// with an in-memory tail that scripts and tests can read back.
#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  // Sets up the default logger: console (quiet unless echo), a file when logDir is given,
  // and the in-memory tail.
  static void setup(const std::filesystem::path& logDir, bool echo);
  // Lines logged since setup or the last clear, without level or time.
  static std::vector<std::string> lines();
  static bool contains(const std::string& text);
  static void clear();
};

}  // namespace engine
