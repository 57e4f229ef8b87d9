// The script commands of a headless run.
#include "apps/aerotrack/ScriptRunner.h"

#include <spdlog/spdlog.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "apps/aerotrack/GameHost.h"
#include "apps/aerotrack/ScriptCommand.h"
#include "apps/aerotrack/ScriptParser.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace aerotrack {

namespace {

// A float argument of a call: well inside what a float holds.
constexpr double kMaxCallNumber = 1e9;

// The line's arguments were checked when the script was read; these only convert them.
double seconds(const std::string& text) {
  double v = 0;
  ScriptParser::parseSeconds(text, v);
  return v;
}

int integer(const std::string& text) {
  int v = 0;
  ScriptParser::parseInt(text, v);
  return v;
}

// The text after a line's first argument, an object path ("type PATH TEXT", "expect-text PATH TEXT").
std::string textAfterPath(const ScriptLine& l) { return ScriptParser::trim(l.rest.substr(l.args[0].size())); }

// The component T of the object at `path`; null when there is none, and `seen` then says what
// the path holds instead.
template <class T>
T* componentAt(engine::World& w, const std::string& path, const char* typeName, std::string& seen) {
  // On success seen is left untouched; callers read it only after a null result.
  engine::GameObject* obj = w.findAnywhere(path);
  T* c = obj ? obj->getComponent<T>() : nullptr;
  if (!c) seen = obj ? std::string("no ") + typeName : "no such object";
  return c;
}

}  // namespace

// Tests the file type before opening it. A directory gives regular false with ec clear, and the
// message then says it is not a regular file; when the type query itself fails, the system's
// message is added instead. Either way the status is ScriptError, the same as for a malformed
// script.
int ScriptRunner::runFile(const std::string& path) {
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  std::ifstream in;
  if (regular) in.open(path);
  if (!regular || !in) {
    failure_ = "cannot read script " + path + (regular || ec ? "" : " (not a regular file)");
    if (ec) failure_ += " (" + ec.message() + ")";
    std::cerr << "Script error: " << failure_ << "\n";
    return ScriptError;
  }
  return run(in, path);
}

int ScriptRunner::run(std::istream& script, const std::string& scriptName) {
  scriptName_ = scriptName;
  // Cleared so that a quit from an earlier run on this object does not end this one after its
  // first command.
  quit_ = false;
  // The whole script is parsed before the first command runs, so a typo in the last line is
  // reported without a frame having been advanced.
  const ScriptParser::Result parsed = ScriptParser::parse(script, scriptName);
  if (!parsed.error.empty()) {
    failure_ = parsed.error;
    std::cerr << "Script error: " << failure_ << "\n";
    return ScriptError;
  }
  for (const ScriptLine& line : parsed.lines) {
    // cmdExpectLog recognises these lines by their "Script " and digit beginning; change the two
    // together.
    spdlog::info("Script {}: {}{}{}", line.number, line.command, line.rest.empty() ? "" : " ", line.rest);
    if (int status = execute(line); status != Ok) return status;
    // Tested after the status, so a command that fails while the game is quitting still reports
    // its failure. A quit, from the script or from the game, otherwise ends the run with Ok.
    if (quit_ || host_.world().quitRequested()) return Ok;
  }
  return Ok;
}

int ScriptRunner::fail(const ScriptLine& line, const std::string& expected, const std::string& seen) {
  failure_ = scriptName_ + ":" + std::to_string(line.number) + ": " + line.command + " " + line.rest + ": expected " +
             expected + ", saw " + seen;
  std::cerr << "Script failed: " << failure_ << "\n";
  return ExpectationFailed;
}

// For commands that could not be carried out as written or in this kind of run, status 2, which
// lets a caller tell them from a failed expectation.
int ScriptRunner::error(const ScriptLine& line, const std::string& problem) {
  failure_ = scriptName_ + ":" + std::to_string(line.number) + ": " + problem;
  std::cerr << "Script error: " << failure_ << "\n";
  return ScriptError;
}

// The handlers advance frames through here, which is what makes afterFrame run after each one.
// Calling host_.frame() directly would skip the hook.
void ScriptRunner::step() {
  host_.frame();
  if (afterFrame) afterFrame();
}

void ScriptRunner::advance(double seconds) {
  engine::World& w = host_.world();
  // The end is fixed once, as a point in unscaledTime. The 1e-9 absorbs rounding: if five frames
  // of 0.02 s add up to slightly less than 0.1, "wait 0.1" still stops after five and not six.
  // "wait 0" advances no frame.
  const double end = w.time().unscaledTime + seconds - 1e-9;
  while (w.time().unscaledTime < end && !w.quitRequested()) step();
}

bool ScriptRunner::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
  engine::World& w = host_.world();
  const double end = w.time().unscaledTime + maxSeconds;
  // The condition is tested before the deadline, so it is checked once even with a limit of 0, and
  // one that comes true on the last frame still counts. False means either time ran out or a quit
  // was requested.
  while (!done()) {
    if (w.time().unscaledTime >= end - 1e-9 || w.quitRequested()) return false;
    step();
  }
  return true;
}

int ScriptRunner::execute(const ScriptLine& l) {
  // The script was checked when it was read, so its commands are known and their arguments fit.
  const ScriptCommand* command = findScriptCommand(l.command);
  if (!command) return error(l, "unknown command " + l.command);
  // command->run is a pointer to a member function, so it needs an object to be called on. The
  // handler's status is passed back unchanged to run.
  return (this->*command->run)(l);
}

int ScriptRunner::cmdWait(const ScriptLine& l) {
  advance(seconds(l.args[0]));
  return Ok;
}

int ScriptRunner::cmdWaitFrames(const ScriptLine& l) {
  for (int i = 0, n = integer(l.args[0]); i < n; ++i) step();
  return Ok;
}

int ScriptRunner::cmdWaitScene(const ScriptLine& l) {
  engine::World& w = host_.world();
  // Cuts off the time: the last space in "Main Menu 5" stands before the 5, which leaves "Main
  // Menu".
  const std::string name = ScriptParser::trim(l.rest.substr(0, l.rest.rfind(' ')));
  // The pending test matters when a scene is being reloaded: the old scene has the right name
  // already, but the wait must not end until the load is done.
  auto isThere = [&] { return w.activeScene() && w.activeScene()->name() == name && !w.sceneLoadPending(); };
  if (!advanceUntil(isThere, seconds(l.args.back())))
    return fail(l, "scene " + name + " within " + l.args.back() + " s",
                w.activeScene() ? w.activeScene()->name() : "none");
  step();  // the new scene's start hooks and first update have run, as a player would see it
  return Ok;
}

int ScriptRunner::cmdWaitActive(const ScriptLine& l) {
  engine::World& w = host_.world();
  const auto& a = l.args;
  // Between two changes of the world's objects (come, go, move, (de)activate) the lookup cannot
  // find anything else, so it runs again only after one; other frames read the found object.
  engine::Ref<engine::GameObject> found;
  std::uint64_t lookedUpAt = 0;
  auto isActive = [&] {
    if (lookedUpAt != w.structureVersion()) {
      lookedUpAt = w.structureVersion();
      engine::GameObject* o = w.findAnywhere(a[0]);
      found = o ? o->ref() : engine::Ref<engine::GameObject>();
    }
    // The Ref is resolved again on each test instead of keeping the raw pointer from the lookup
    // across frames.
    engine::GameObject* o = found.get();
    return o && o->activeInHierarchy();
  };
  if (!advanceUntil(isActive, seconds(a[1]))) return fail(l, a[0] + " active within " + a[1] + " s", "not active");
  return Ok;
}

int ScriptRunner::cmdExpectScene(const ScriptLine& l) {
  engine::World& w = host_.world();
  // Looks at the present moment and advances no frame; use wait-scene when the scene may still be
  // loading. The whole rest is compared, so a name with blanks works.
  const std::string seen = w.activeScene() ? w.activeScene()->name() : "none";
  return seen == l.rest ? Ok : fail(l, "scene " + l.rest, seen);
}

int ScriptRunner::cmdKey(const ScriptLine& l) {
  engine::Input& in = host_.world().input();
  in.pressKey(l.args[0]);
  // The frame between press and release lets the game see the key down; the second step gives it a
  // frame with the key up before the next command.
  step();
  in.releaseKey(l.args[0]);
  step();
  return Ok;
}

int ScriptRunner::cmdHold(const ScriptLine& l) {
  engine::Input& in = host_.world().input();
  in.setHeld(l.args[0], true);
  advance(seconds(l.args[1]));
  // advance returns early when the game quits, and the input is released in that case as well.
  in.setHeld(l.args[0], false);
  return Ok;
}

int ScriptRunner::cmdAutopilot(const ScriptLine& l) {
  // A missing hook is an error of the run's setup, while a hook that returns false means the game
  // is not in the expected state, so the two give different statuses.
  if (!autopilot) return error(l, "this build has no driving bot");
  std::string why;
  if (!autopilot(l.args[0] == "on", &why)) return fail(l, "a player vehicle the bot can drive", why);
  return Ok;
}

int ScriptRunner::cmdExpectSetting(const ScriptLine& l) {
  const auto& a = l.args;
  const int seen = host_.settings().getInt(a[0], 0);
  return seen == integer(a[1]) ? Ok : fail(l, a[0] + " = " + a[1], std::to_string(seen));
}

int ScriptRunner::cmdSetSetting(const ScriptLine& l) {
  host_.settings().setInt(l.args[0], integer(l.args[1]));
  return Ok;
}

int ScriptRunner::cmdExpectEvent(const ScriptLine& l) {
  const std::string& name = l.args[0];
  const bool sent = host_.analytics().wasSent(name);
  // Serves expect-event and expect-no-event, told apart by the command word. Both look at the same
  // wasSent answer, and the second inverts it.
  if (l.command == "expect-event") return sent ? Ok : fail(l, "event " + name + " sent", "not sent");
  return sent ? fail(l, "event " + name + " not sent", "sent") : Ok;
}

int ScriptRunner::cmdExpectLog(const ScriptLine& l) {
  // The runner's own echo of script lines ("Script 7: expect-log TEXT") does not count.
  auto isEcho = [](const std::string& line) {
    // "Script " is 7 characters long, so index 7 is where the line number starts. Without this
    // filter, the logged "Script 7: expect-log TEXT" would contain TEXT and the command would
    // always pass.
    return line.starts_with("Script ") && line.size() > 7 && std::isdigit(static_cast<unsigned char>(line[7]));
  };
  for (const auto& line : engine::Log::lines())
    if (line.find(l.rest) != std::string::npos && !isEcho(line)) return Ok;
  return fail(l, "a log line containing \"" + l.rest + "\"", "none");
}

int ScriptRunner::cmdNetwork(const ScriptLine& l) {
  host_.device().networkReachable = l.args[0] == "on";
  return Ok;
}

int ScriptRunner::cmdAppPause(const ScriptLine& l) {
  // app-resume shares this handler through the table; a command word other than app-pause clears
  // the paused state.
  host_.world().setApplicationPaused(l.command == "app-pause");
  return Ok;
}

int ScriptRunner::cmdScreenshot(const ScriptLine& l) {
  if (!screenshot) return error(l, "screenshot needs a window (run without --headless under a display)");
  std::string why;
  if (!screenshot(l.rest, &why)) return error(l, "screenshot failed: " + why);
  return Ok;
}

int ScriptRunner::cmdRecord(const ScriptLine& l) {
  if (!host_.recorder()) return error(l, "this run records no level runs");
  // Only sets the target file here, and only when the host has a recorder.
  host_.setRecordFile(l.rest);
  return Ok;
}

int ScriptRunner::cmdEcho(const ScriptLine& l) {
  // endl flushes, so the line is out at once even if a later command stops the run.
  std::cout << l.rest << std::endl;
  return Ok;
}

int ScriptRunner::cmdQuit(const ScriptLine&) {
  // Just sets the flag; run tests it once this handler has returned Ok. The parser has already
  // dropped the lines after the quit.
  quit_ = true;
  return Ok;
}

// Checks step by step what a player would need in order to click: the object exists, has a Button,
// is active and is interactable. Each missing step has its own message. No frame is advanced here,
// so follow with a wait when the effect needs one.
int ScriptRunner::cmdPress(const ScriptLine& l) {
  bool ambiguous = false;
  engine::GameObject* obj = host_.world().findAnywhere(l.rest, &ambiguous);
  // A null result covers both no match and several matches; ambiguous tells which one to report.
  if (!obj) return fail(l, "a button " + l.rest, ambiguous ? "several objects of that name" : "no such object");
  auto* button = obj->getComponent<engine::Button>();
  if (!button) return fail(l, "a button at " + l.rest, "an object without a Button");
  if (!obj->activeInHierarchy()) return fail(l, "an active button", "inactive");
  if (!button->interactable) return fail(l, "an interactable button", "not interactable");
  auto problems = button->click();
  // Only the first problem is reported, though click may return several.
  if (!problems.empty()) return error(l, "button binding failed: " + problems.front());
  return Ok;
}

int ScriptRunner::cmdCall(const ScriptLine& l) {
  engine::World& w = host_.world();
  const std::string& target = l.args[0];
  // checkCall has made sure that there is a dot. The first one splits the text, so "Menu.open"
  // gives the type Menu and the operation open.
  const auto dot = target.find('.');
  const std::string type = target.substr(0, dot), op = target.substr(dot + 1);
  const engine::TypeInfo* info = w.registry().find(type);
  if (!info) return error(l, "unknown component type " + type);
  auto opIt = info->operations.find(op);
  if (opIt == info->operations.end()) return error(l, "type " + type + " has no operation " + op);
  const std::string argText = ScriptParser::trim(l.rest.substr(target.size()));

  engine::OpArg arg;
  // The operation's declared kind decides how the text after the target is read. A text that does
  // not convert is an error, status 2.
  switch (opIt->second.kind) {
    case engine::ArgKind::None:
      break;
    case engine::ArgKind::Int: {
      int v = 0;
      if (!ScriptParser::parseInt(argText, v)) return error(l, op + " takes an integer");
      arg = v;
      break;
    }
    case engine::ArgKind::Float: {
      double v = 0;
      // Parsed as a double and held within 1e9 either way, so the cast below cannot overflow a
      // float; it may still round, as 16777217 becomes 16777216.
      if (!ScriptParser::parseNumber(argText, -kMaxCallNumber, kMaxCallNumber, v))
        return error(l, op + " takes a finite number");
      arg = static_cast<float>(v);
      break;
    }
    case engine::ArgKind::String:
      arg = argText;
      break;
    case engine::ArgKind::Object: {
      engine::GameObject* o = argText.empty() ? nullptr : w.findAnywhere(argText);
      // An empty text is allowed and passes an empty reference. A name that finds nothing is a
      // failed expectation, status 3, since the line is well formed and the game lacks the object.
      if (!argText.empty() && !o) return fail(l, "an object " + argText, "no such object");
      arg = o ? o->ref() : engine::Ref<engine::GameObject>();
      break;
    }
  }
  // The controller that a player would reach: an active one first, else any.
  engine::Component* chosen = nullptr;
  w.forEachObject(
      [&](engine::GameObject& o) {
        for (auto& comp : o.components()) {
          if (comp->typeName() != type) continue;
          // The first match is kept until an active and enabled one turns up, and that one is
          // never replaced. With an inactive A, an active B and an active C visited in that order,
          // B is chosen.
          if (!chosen || (!chosen->isActiveAndEnabled() && comp->isActiveAndEnabled())) chosen = comp.get();
        }
      },
      true);
  if (!chosen) return fail(l, "a " + type + " in the running scenes", "none");
  // The operation runs at once, on the chosen component, and a non-empty text is its error
  // message.
  const std::string err = engine::invokeOperation(w.registry(), *chosen, op, arg);
  return err.empty() ? Ok : error(l, err);
}

int ScriptRunner::cmdType(const ScriptLine& l) {
  const std::string& path = l.args[0];
  std::string seen;
  auto* field = componentAt<engine::InputField>(host_.world(), path, "InputField", seen);
  if (!field) return fail(l, "an input field at " + path, seen);
  // A field that is active but not interactable is refused too, with the same message.
  if (!field->gameObject().activeInHierarchy() || !field->interactable)
    return fail(l, "an active input field", "inactive");
  field->typeText(textAfterPath(l));
  return Ok;
}

int ScriptRunner::cmdExpectActive(const ScriptLine& l) {
  engine::GameObject* obj = host_.world().findAnywhere(l.args[0]);
  if (!obj) return fail(l, "an object " + l.args[0], "no such object");
  const bool want = l.args[1] == "true";
  const bool seen = obj->activeInHierarchy();
  // "expect-active PATH false" needs the object to exist: a missing one has already failed above
  // and does not count as inactive.
  return seen == want ? Ok : fail(l, l.args[0] + " active " + l.args[1], seen ? "true" : "false");
}

int ScriptRunner::cmdExpectText(const ScriptLine& l) {
  const std::string& path = l.args[0];
  // Taken from rest and not joined from args, so repeated blanks inside the text survive. "Title
  // Lap  2" gives "Lap  2", and the comparison below is exact, including case.
  const std::string want = textAfterPath(l);
  std::string seen;
  auto* text = componentAt<engine::Text>(host_.world(), path, "Text", seen);
  if (!text) return fail(l, "a text at " + path, seen);
  return text->text == want ? Ok : fail(l, "\"" + want + "\"", "\"" + text->text + "\"");
}

int ScriptRunner::cmdTouches(const ScriptLine& l) {
  host_.world().input().setTouchCount(integer(l.args[0]));
  return Ok;
}

int ScriptRunner::cmdPointer(const ScriptLine& l) {
  engine::Input& in = host_.world().input();
  const auto& a = l.args;
  double x = 0, y = 0;
  // The results are not tested because checkPointer accepted these same texts with these same
  // limits.
  ScriptParser::parseNumber(a[1], -ScriptParser::kMaxPointer, ScriptParser::kMaxPointer, x);
  ScriptParser::parseNumber(a[2], -ScriptParser::kMaxPointer, ScriptParser::kMaxPointer, y);
  engine::PointerEvent e;
  const glm::vec2 v(static_cast<float>(x), static_cast<float>(y));
  if (a[0] == "down") {
    e = {engine::PointerEvent::Type::Down, v, glm::vec2(0.0f)};
  } else if (a[0] == "drag") {
    // For a drag, X and Y are a move, not a position. From (100, 200), "drag 10 -5" sends the
    // position (110, 195) and the delta (10, -5), while down and up take them as the position
    // itself.
    e = {engine::PointerEvent::Type::Drag, in.pointerPosition() + v, v};
  } else {
    e = {engine::PointerEvent::Type::Up, v, glm::vec2(0.0f)};
  }
  in.pushPointer(e);
  // Gives the game a frame after each pointer event, so that a down and a following drag are not
  // pushed within the same frame.
  step();
  return Ok;
}

}  // namespace aerotrack
