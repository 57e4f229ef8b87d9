// Where a program of the game (the game itself, the room server, the benchmarks) finds content/.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ContentDirectory {
 public:
  // In order: next to the executable (a build tree links the source folder's content there), in
  // an installed tree beside it (BIN/../share/aerotrack/content, so a moved prefix keeps
  // working), then in the data folder the game was installed to.
  static std::vector<std::filesystem::path> candidates();
  // The first candidate that holds a build list; empty when none does.
  static std::filesystem::path find();
  // "no content folder found (looked in A B C)", for a program's error message.
  static std::string notFoundMessage();
};

}  // namespace engine
