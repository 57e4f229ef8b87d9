// Drives a headless run from a script, one command a line, as a player would.
#pragma once
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "apps/aerotrack/ScriptCommand.h"
#include "apps/aerotrack/ScriptParser.h"

namespace aerotrack {

class GameHost;

class ScriptRunner {
 public:
  enum Status { Ok = 0, ScriptError = 2, ExpectationFailed = 3 };

  explicit ScriptRunner(GameHost& host) : host_(host) {}

  // Hooks the window and the vehicles supply; absent hooks make their commands errors.
  std::function<bool(const std::string& file, std::string* error)> screenshot;
  std::function<bool(bool on, std::string* error)> autopilot;
  // Called after every frame the script advances (the window draws here).
  std::function<void()> afterFrame;

  // Runs the whole script; returns the exit status and prints failures to stderr.
  int run(std::istream& script, const std::string& scriptName);
  int runFile(const std::string& path);
  // The message of the last failure ("" when none).
  const std::string& failure() const { return failure_; }

 private:
  int execute(const ScriptLine& line);
  int fail(const ScriptLine& line, const std::string& expected, const std::string& seen);
  int error(const ScriptLine& line, const std::string& problem);
  void step();
  void advance(double seconds);
  bool advanceUntil(const std::function<bool()>& done, double maxSeconds);

  // The handlers of the command table (ScriptCommand.cpp), one a command.
  friend const std::vector<ScriptCommand>& scriptCommands();
  int cmdWait(const ScriptLine& l);
  int cmdWaitFrames(const ScriptLine& l);
  int cmdWaitScene(const ScriptLine& l);
  int cmdWaitActive(const ScriptLine& l);
  int cmdPress(const ScriptLine& l);
  int cmdCall(const ScriptLine& l);
  int cmdType(const ScriptLine& l);
  int cmdKey(const ScriptLine& l);
  int cmdHold(const ScriptLine& l);
  int cmdAutopilot(const ScriptLine& l);
  int cmdPointer(const ScriptLine& l);
  int cmdTouches(const ScriptLine& l);
  int cmdNetwork(const ScriptLine& l);
  int cmdAppPause(const ScriptLine& l);
  int cmdSetSetting(const ScriptLine& l);
  int cmdExpectScene(const ScriptLine& l);
  int cmdExpectActive(const ScriptLine& l);
  int cmdExpectText(const ScriptLine& l);
  int cmdExpectSetting(const ScriptLine& l);
  int cmdExpectEvent(const ScriptLine& l);
  int cmdExpectLog(const ScriptLine& l);
  int cmdScreenshot(const ScriptLine& l);
  int cmdRecord(const ScriptLine& l);
  int cmdEcho(const ScriptLine& l);
  int cmdQuit(const ScriptLine& l);

  GameHost& host_;
  std::string scriptName_;
  std::string failure_;
  bool quit_ = false;
};

}  // namespace aerotrack
