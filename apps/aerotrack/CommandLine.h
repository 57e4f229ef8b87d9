// The game's command line: every option read into AppOptions and checked before anything starts.
#pragma once
#include <optional>
#include <ostream>

#include "apps/aerotrack/GameApp.h"

namespace aerotrack {

class CommandLine {
 public:
  // The exit status of a bad command line (a non-finite or out-of-range number, a missing file).
  static constexpr int kUsageError = 2;

  // Reads argv into options. Empty when the game should run; otherwise the status to exit with
  // after what was printed (0 after --help, kUsageError with the problem on err).
  static std::optional<int> parse(int argc, const char* const* argv, AppOptions& options, std::ostream& out,
                                  std::ostream& err);
};

}  // namespace aerotrack
