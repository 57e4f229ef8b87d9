// Reads a script into checked command lines before any of it runs.
#pragma once
#include <istream>
#include <string>
#include <vector>

namespace aerotrack {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::string rest;               // everything after the command, trimmed
  std::vector<std::string> args;  // rest split on blanks
};

class ScriptParser {
 public:
  // The longest time one command may wait or hold, seconds: a run always ends.
  static constexpr double kMaxSeconds = 3600.0;
  static constexpr int kMaxFrames = 1000000;
  static constexpr int kMaxTouches = 10;
  // Pointer positions and moves, pixels.
  static constexpr double kMaxPointer = 100000.0;

  struct Result {
    std::vector<ScriptLine> lines;  // up to and including the first quit
    std::string error;              // "name:N: problem" for the first bad line; "" when none
    int errorLine = 0;
  };

  // Every line's command is known and its arguments have the right count, kind and range.
  static Result parse(std::istream& script, const std::string& scriptName);
  // "" when the line is well formed, else the problem ("usage: wait SECONDS").
  static std::string check(const ScriptLine& line);

  // A finite number from lo to hi, the whole text.
  static bool parseNumber(const std::string& text, double lo, double hi, double& out);
  static bool parseSeconds(const std::string& text, double& out) { return parseNumber(text, 0.0, kMaxSeconds, out); }
  // A whole 32-bit number, the whole text.
  static bool parseInt(const std::string& text, int& out);
  // The text without the blanks (spaces, tabs, carriage returns) at either end.
  static std::string trim(const std::string& text);
};

}  // namespace aerotrack
