// Splitting a script into lines and checking each command's arguments.
#include "apps/aerotrack/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "apps/aerotrack/ScriptCommand.h"

namespace aerotrack {

namespace {

// Extraction with >> skips runs of whitespace, so "a   b" gives two words and an empty text gives
// an empty list.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// Parses into a local first, so out keeps its old value when false is returned.
bool ScriptParser::parseNumber(const std::string& text, double lo, double hi, double& out) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The pointer test refuses trailing text such as "5s". from_chars also reads "nan", which is
  // neither below lo nor above hi, so isfinite is what keeps it out.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Unlike parseNumber, this writes straight to out: "12x" returns false with out already 12. Use
// out only after a true result.
bool ScriptParser::parseInt(const std::string& text, int& out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string ScriptParser::trim(const std::string& text) {
  const auto b = text.find_first_not_of(" \t\r");
  // A text of blanks alone ends here; the substr below would otherwise start at npos and throw.
  if (b == std::string::npos) return "";
  const auto e = text.find_last_not_of(" \t\r");
  return text.substr(b, e - b + 1);
}

std::string ScriptParser::check(const ScriptLine& l) {
  const ScriptCommand* command = findScriptCommand(l.command);
  if (!command) return "unknown command " + l.command;
  return command->check ? command->check(l, std::string("usage: ") + command->form) : "";
}

ScriptParser::Result ScriptParser::parse(std::istream& script, const std::string& scriptName) {
  Result result;
  std::string raw;
  int number = 0;
  while (std::getline(script, raw)) {
    // Counted before blank and comment lines are skipped, so reported numbers match the script as
    // an editor shows it.
    ++number;
    const std::string text = trim(raw);
    if (text.empty() || text[0] == '#') continue;
    ScriptLine line;
    line.number = number;
    const auto space = text.find_first_of(" \t");
    line.command = text.substr(0, space);
    // "wait-scene  Main Menu 5" gives the command wait-scene, rest "Main Menu 5" and three args.
    line.rest = space == std::string::npos ? "" : trim(text.substr(space));
    line.args = split(line.rest);
    // The first bad line ends the parse. The lines before it stay in the result, but the runner
    // executes none of them when error is set.
    if (std::string problem = check(line); !problem.empty()) {
      result.error = scriptName + ":" + std::to_string(number) + ": " + problem;
      result.errorLine = number;
      return result;
    }
    // Read before the move below, which leaves line.command unspecified.
    const bool quit = line.command == "quit";
    result.lines.push_back(std::move(line));
    if (quit) break;  // what follows a quit never runs
  }
  // The normal end of input sets eof and fail but not bad, so only a real read error is reported;
  // errorLine stays 0 then, as no single line is at fault.
  if (script.bad()) result.error = scriptName + ": cannot read the script";
  return result;
}

}  // namespace aerotrack
