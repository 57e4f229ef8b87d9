// The table of script commands and the checks of their arguments.
#include "apps/aerotrack/ScriptCommand.h"

#include <algorithm>

#include "apps/aerotrack/ScriptParser.h"
#include "apps/aerotrack/ScriptRunner.h"

namespace aerotrack {

namespace {

using Args = std::vector<std::string>;

// Builds the range tail that the checks for waits and holds append to their usage text, so the
// limit shown to the script writer follows ScriptParser::kMaxSeconds.
std::string secondsRange() {
  // The cast to int makes to_string print 3600; from the double it would print 3600.000000.
  return " (SECONDS from 0 to " + std::to_string(static_cast<int>(ScriptParser::kMaxSeconds)) + ")";
}

// Goes through the same parser that the runner's seconds() uses later, so a text accepted here
// converts there too. The parsed value itself is dropped.
bool isSeconds(const std::string& text) {
  double s = 0;
  return ScriptParser::parseSeconds(text, s);
}

// Both ends are inclusive. With max 10, "0" and "10" fit; "-1" parses but falls below 0, and "2.5"
// fails because parseInt wants the whole text to be an integer.
bool isCount(const std::string& text, int max) {
  int n = 0;
  return ScriptParser::parseInt(text, n) && n >= 0 && n <= max;
}

std::string countUsage(const std::string& usage, int max) {
  return usage + " (N from 0 to " + std::to_string(max) + ")";
}

// Turns a condition into the result a check must return: an empty string accepts the line, and
// other text becomes the error message.
std::string ok(bool fits, const std::string& problem) { return fits ? "" : problem; }

std::string anyText(const ScriptLine&, const std::string&) { return ""; }
// Tests rest, not args, because the handlers of these commands use the whole text, blanks
// included, as one path, file name or search text.
std::string someText(const ScriptLine& l, const std::string& u) { return ok(!l.rest.empty(), u); }
// Asks for the first argument only, the path. "expect-text PATH" with nothing after it is
// therefore accepted, and its handler then compares with an empty text.
std::string someArgs(const ScriptLine& l, const std::string& u) { return ok(!l.args.empty(), u); }
std::string oneArg(const ScriptLine& l, const std::string& u) { return ok(l.args.size() == 1, u); }
std::string onOff(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 1 && (l.args[0] == "on" || l.args[0] == "off"), u);
}
// The value must be an integer because the settings handlers convert it with integer() and work on
// ints; "set-setting name abc" is refused before the run starts.
std::string keyAndValue(const ScriptLine& l, const std::string& u) {
  int n = 0;
  return ok(l.args.size() == 2 && ScriptParser::parseInt(l.args[1], n), u);
}

std::string checkWait(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 1 && isSeconds(l.args[0]), u + secondsRange());
}
// A scene name may contain blanks, so there may be more than two arguments and the last one is the
// time. "wait-scene Main Menu 5" has args Main, Menu, 5 and checks 5.
std::string checkWaitScene(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() >= 2 && isSeconds(l.args.back()), u + secondsRange());
}
// Exactly two arguments, so the path here cannot contain blanks, unlike the scene name of
// wait-scene.
std::string checkWaitActive(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 2 && isSeconds(l.args[1]), u + secondsRange());
}
std::string checkWaitFrames(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 1 && isCount(l.args[0], ScriptParser::kMaxFrames),
            countUsage(u, ScriptParser::kMaxFrames));
}
std::string checkTouches(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 1 && isCount(l.args[0], ScriptParser::kMaxTouches),
            countUsage(u, ScriptParser::kMaxTouches));
}
std::string checkHold(const ScriptLine& l, const std::string& u) {
  const Args& a = l.args;
  // The size test comes first so that a[1], and a[0] further down, are not read from a shorter
  // list.
  if (a.size() != 2 || !isSeconds(a[1])) return u + secondsRange();
  static const char* const kInputs[] = {"accelerate", "brake", "left", "right", "nitro"};
  for (const char* k : kInputs)
    if (a[0] == k) return "";
  // An unknown input gets its own message without the usage text, since the form of the line was
  // right and just the word was wrong. Keep this list, kInputs and the summary in the table in
  // step.
  return "unknown input " + a[0] + " (accelerate, brake, left, right, nitro)";
}
// Checks only that the first argument has a dot. Whether the type and the operation exist is
// settled in cmdCall, which has the world's type registry at hand.
std::string checkCall(const ScriptLine& l, const std::string& u) {
  return ok(!l.args.empty() && l.args[0].find('.') != std::string::npos, u);
}
std::string checkExpectActive(const ScriptLine& l, const std::string& u) {
  return ok(l.args.size() == 2 && (l.args[1] == "true" || l.args[1] == "false"), u);
}
std::string checkPointer(const ScriptLine& l, const std::string& u) {
  const Args& a = l.args;
  const double m = ScriptParser::kMaxPointer;
  double x = 0, y = 0;
  // The short-circuit order matters: the size is tested before a[0], a[1] and a[2] are read. The
  // limits are the ones cmdPointer passes again when it converts the numbers.
  const bool fits = a.size() == 3 && (a[0] == "down" || a[0] == "drag" || a[0] == "up") &&
                    ScriptParser::parseNumber(a[1], -m, m, x) && ScriptParser::parseNumber(a[2], -m, m, y);
  return ok(fits, u + " (drag: DX DY; pixels, finite)");
}

}  // namespace

// Ties the three parts together: ScriptParser::check calls an entry's check before the run, and
// ScriptRunner::execute calls its handler during it. Being a friend of ScriptRunner lets this
// function take the addresses of private handlers. A new command needs an entry here, a handler,
// and a check strict enough for what the handler reads from args without testing.
const std::vector<ScriptCommand>& scriptCommands() {
  using R = ScriptRunner;
  // Built once, on the first call, and constant afterwards, so pointers into it from
  // findScriptCommand stay valid between calls.
  static const std::vector<ScriptCommand> kCommands = {
      {"wait", "wait SECONDS", "advance SECONDS of real time, frame by frame", checkWait, &R::cmdWait},
      {"wait-frames", "wait-frames N", "advance N frames", checkWaitFrames, &R::cmdWaitFrames},
      {"wait-scene", "wait-scene NAME SECONDS",
       "advance until that scene is active and has run a frame; fail after SECONDS", checkWaitScene, &R::cmdWaitScene},
      {"wait-active", "wait-active PATH SECONDS", "advance until that object is active; fail after SECONDS",
       checkWaitActive, &R::cmdWaitActive},
      {"press", "press PATH", "click a button by object path or unique name (active and interactable)", someText,
       &R::cmdPress},
      {"call", "call TYPE.OPERATION [ARG]", "run a button-bound operation of the controller of that type", checkCall,
       &R::cmdCall},
      {"type", "type PATH TEXT", "type into an input field", someArgs, &R::cmdType},
      {"key", "key NAME", "press and release a key (Escape is the back key)", oneArg, &R::cmdKey},
      {"hold", "hold INPUT SECONDS", "hold a driving input (accelerate, brake, left, right, nitro)", checkHold,
       &R::cmdHold},
      {"autopilot", "autopilot on|off", "the driving bot steers the player's vehicle along its path", onOff,
       &R::cmdAutopilot},
      {"pointer", "pointer down|drag|up X Y", "pointer pressed, moved by X, Y pixels while held, or released",
       checkPointer, &R::cmdPointer},
      {"touches", "touches N", "number of fingers on the screen", checkTouches, &R::cmdTouches},
      {"network", "network on|off", "the device's network reachability from now on", onOff, &R::cmdNetwork},
      {"app-pause", "app-pause", "the application is sent to the background", anyText, &R::cmdAppPause},
      {"app-resume", "app-resume", "the application comes back", anyText, &R::cmdAppPause},
      {"set-setting", "set-setting KEY VALUE", "write a settings key (stands in for another scene or service)",
       keyAndValue, &R::cmdSetSetting},
      {"expect-scene", "expect-scene NAME", "fail unless that scene is active", anyText, &R::cmdExpectScene},
      {"expect-active", "expect-active PATH true|false", "", checkExpectActive, &R::cmdExpectActive},
      {"expect-text", "expect-text PATH TEXT", "", someArgs, &R::cmdExpectText},
      {"expect-setting", "expect-setting KEY VALUE", "", keyAndValue, &R::cmdExpectSetting},
      {"expect-event", "expect-event NAME", "fail unless that analytics event was sent in this run", oneArg,
       &R::cmdExpectEvent},
      {"expect-no-event", "expect-no-event NAME", "", oneArg, &R::cmdExpectEvent},
      {"expect-log", "expect-log TEXT", "fail unless a log line of this run contains TEXT", someText, &R::cmdExpectLog},
      {"screenshot", "screenshot FILE", "save a PNG of the window (windowed runs only)", someText, &R::cmdScreenshot},
      {"record", "record FILE", "the next finished level run is written to FILE too (see Replays)", someText,
       &R::cmdRecord},
      {"echo", "echo TEXT", "print a line", anyText, &R::cmdEcho},
      {"quit", "quit", "end the run; the lines after it are not read", anyText, &R::cmdQuit},
  };
  return kCommands;
}

// A linear search for the exact, case-sensitive name. The returned pointer refers into the static
// table, so the caller must not free it.
const ScriptCommand* findScriptCommand(const std::string& name) {
  const auto& all = scriptCommands();
  // name is a std::string, so this compares characters and not the pointer held in c.name.
  const auto it = std::find_if(all.begin(), all.end(), [&](const ScriptCommand& c) { return name == c.name; });
  return it == all.end() ? nullptr : &*it;
}

std::string scriptCommandList() {
  constexpr size_t kColumn = 30;
  std::string out;
  for (const ScriptCommand& c : scriptCommands()) {
    std::string line = c.form;
    // Pads to column 30 but leaves at least one blank. "wait SECONDS" has 12 characters and gets
    // 18 blanks; a form of 34 would get max(30, 35) - 34 = 1. Without the max, the unsigned
    // subtraction would wrap for a form longer than 30. An empty summary adds no trailing blanks.
    if (*c.summary) line += std::string(std::max<size_t>(kColumn, line.size() + 1) - line.size(), ' ') + c.summary;
    out += line + "\n";
  }
  return out;
}

}  // namespace aerotrack
