// Fuzz target: the script reader and its checks of every command's arguments.
#include <cstdlib>
#include <sstream>

#include "apps/aerotrack/ScriptParser.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(fuzz_support::text(data, size));
  const auto parsed = aerotrack::ScriptParser::parse(in, "fuzz.script");
  // Whatever was accepted passes the same checks again, and numbers it holds are in range.
  for (const auto& line : parsed.lines) {
    if (!aerotrack::ScriptParser::check(line).empty()) abort();
    double seconds = 0;
    if (line.command == "wait" && (!aerotrack::ScriptParser::parseSeconds(line.args.at(0), seconds) ||
                                   seconds > aerotrack::ScriptParser::kMaxSeconds))
      abort();
  }
  return 0;
}
