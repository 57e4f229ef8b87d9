// Splitting a script into lines and checking each command's arguments.
#include "apps/aerotrack/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace aerotrack {

namespace {

// Reads a whole script and checks every command up to the first quit, so that a mistake shows
// before anything runs. parse trims each line, splits it into a command, the rest and its words,
// and passes it to check, which picks the rule for the command. The check functions return an
// empty string for a good line and a usage text otherwise. Numbers are only tested here, not
// stored: a ScriptLine carries text, and whoever runs it converts again.
std::string trim(const std::string& s) {
  // The carriage return is in the set so that scripts with Windows line ends work. For two blanks,
  // wait 5 and a carriage return, b is 2 and e is 7, which gives the six characters of wait 5.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool onOff(const std::vector<std::string>& a) { return a.size() == 1 && (a[0] == "on" || a[0] == "off"); }

std::string checkTimed(const ScriptLine& l) {
  const auto& a = l.args;
  double s = 0;
  // The cast to int makes the message say 3600 instead of 3600.000000.
  const std::string range = " (SECONDS from 0 to " + std::to_string(static_cast<int>(ScriptParser::kMaxSeconds)) + ")";
  if (l.command == "wait")
    return a.size() == 1 && ScriptParser::parseSeconds(a[0], s) ? "" : "usage: wait SECONDS" + range;
  // Scene names may contain blanks, so the time is the last word and two or more words are
  // accepted: wait-scene Sky Track 10 has three.
  if (l.command == "wait-scene")
    return a.size() >= 2 && ScriptParser::parseSeconds(a.back(), s) ? "" : "usage: wait-scene NAME SECONDS" + range;
  if (l.command == "wait-active")
    return a.size() == 2 && ScriptParser::parseSeconds(a[1], s) ? "" : "usage: wait-active PATH SECONDS" + range;
  // check sends four commands here, so what is left at this point is hold.
  if (a.size() != 2 || !ScriptParser::parseSeconds(a[1], s)) return "usage: hold INPUT SECONDS" + range;
  static const char* const kInputs[] = {"accelerate", "brake", "left", "right", "nitro"};
  for (const char* k : kInputs)
    if (a[0] == k) return "";
  return "unknown input " + a[0] + " (accelerate, brake, left, right, nitro)";
}

std::string checkCounted(const ScriptLine& l) {
  const auto& a = l.args;
  int n = 0;
  if (l.command == "wait-frames")
    return a.size() == 1 && ScriptParser::parseInt(a[0], n) && n >= 0 && n <= ScriptParser::kMaxFrames
               ? ""
               : "usage: wait-frames N (N from 0 to " + std::to_string(ScriptParser::kMaxFrames) + ")";
  if (l.command == "touches")
    return a.size() == 1 && ScriptParser::parseInt(a[0], n) && n >= 0 && n <= ScriptParser::kMaxTouches
               ? ""
               : "usage: touches N (N from 0 to " + std::to_string(ScriptParser::kMaxTouches) + ")";
  // expect-setting and set-setting: a key and a 32-bit value.
  return a.size() == 2 && ScriptParser::parseInt(a[1], n) ? "" : "usage: " + l.command + " KEY VALUE";
}

std::string checkPointer(const ScriptLine& l) {
  const auto& a = l.args;
  const double m = ScriptParser::kMaxPointer;
  double x = 0, y = 0;
  // All three actions need both numbers, up included. Negative values are allowed because a drag
  // is a move and may go left or down.
  if (a.size() != 3 || (a[0] != "down" && a[0] != "drag" && a[0] != "up") ||
      !ScriptParser::parseNumber(a[1], -m, m, x) || !ScriptParser::parseNumber(a[2], -m, m, y))
    return "usage: pointer down|drag|up X Y (drag: DX DY; pixels, finite)";
  return "";
}

}  // namespace

bool ScriptParser::parseNumber(const std::string& text, double lo, double hi, double& out) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
    return false;
  // Written only on success, so a caller's value survives a bad text.
  out = v;
  return true;
}

bool ScriptParser::parseInt(const std::string& text, int& out) {
  // Unlike parseNumber, this writes straight to out: 12x stores 12 and still returns false, so
  // callers must test the result before using the number.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string ScriptParser::check(const ScriptLine& l) {
  const std::string& c = l.command;
  const auto& a = l.args;
  // The command names here must match those in the helpers, whose last branch takes whatever is
  // left; a new name added only here would be checked as hold, or as a setting in the next group.
  if (c == "wait" || c == "wait-scene" || c == "wait-active" || c == "hold") return checkTimed(l);
  if (c == "wait-frames" || c == "touches" || c == "expect-setting" || c == "set-setting") return checkCounted(l);
  if (c == "pointer") return checkPointer(l);
  // Tests rest and not the word count, so paths, file names and log texts may contain blanks.
  if (c == "press" || c == "screenshot" || c == "expect-log")
    return l.rest.empty() ? "usage: " + c + (c == "screenshot" ? " FILE" : c == "press" ? " PATH" : " TEXT") : "";
  if (c == "call")
    return !a.empty() && a[0].find('.') != std::string::npos ? "" : "usage: call TYPE.OPERATION [ARG]";
  // The path alone is enough, so the text may be empty.
  if (c == "type" || c == "expect-text") return a.empty() ? "usage: " + c + " PATH TEXT" : "";
  if (c == "key") return a.size() == 1 ? "" : "usage: key NAME";
  if (c == "expect-event" || c == "expect-no-event") return a.size() == 1 ? "" : "usage: " + c + " NAME";
  if (c == "autopilot" || c == "network") return onOff(a) ? "" : "usage: " + c + " on|off";
  if (c == "expect-active")
    return a.size() == 2 && (a[1] == "true" || a[1] == "false") ? "" : "usage: expect-active PATH true|false";
  // No argument is checked for these, so extra words after quit or app-pause are accepted.
  if (c == "expect-scene" || c == "echo" || c == "app-pause" || c == "app-resume" || c == "quit") return "";
  return "unknown command " + c;
}

ScriptParser::Result ScriptParser::parse(std::istream& script, const std::string& scriptName) {
  Result result;
  std::string raw;
  int number = 0;
  while (std::getline(script, raw)) {
    // Counted before blank lines and # comments are skipped, so the number in an error is the line
    // in the file.
    ++number;
    const std::string text = trim(raw);
    if (text.empty() || text[0] == '#') continue;
    ScriptLine line;
    line.number = number;
    const auto space = text.find_first_of(" \t");
    line.command = text.substr(0, space);
    // A command without arguments must not reach substr with npos, which would throw.
    line.rest = space == std::string::npos ? "" : trim(text.substr(space));
    line.args = split(line.rest);
    if (std::string problem = check(line); !problem.empty()) {
      // Stops at the first bad line. The lines before it stay in the result, so callers must look
      // at error before running them.
      result.error = scriptName + ":" + std::to_string(number) + ": " + problem;
      result.errorLine = number;
      return result;
    }
    // Noted before the move, which leaves line.command unspecified.
    const bool quit = line.command == "quit";
    result.lines.push_back(std::move(line));
    if (quit) break;  // what follows a quit never runs
  }
  // The end of the file also ends the loop but sets no bad bit, so only a real read error is
  // reported. errorLine stays 0, as no single line is to blame.
  if (script.bad()) result.error = scriptName + ": cannot read the script";
  return result;
}

}  // namespace aerotrack
