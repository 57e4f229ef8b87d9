// The script commands: one table of name, form, what it does, its argument check and its handler.
#pragma once
#include <string>
#include <vector>

namespace aerotrack {

struct ScriptLine;
class ScriptRunner;

struct ScriptCommand {
  const char* name;
  const char* form;     // as the README lists it: "wait-scene NAME SECONDS"
  const char* summary;  // what it does, for the README's list ("" when the form says it all)
  // "" when the line's arguments fit, else the problem; usage is "usage: " + form.
  std::string (*check)(const ScriptLine& line, const std::string& usage);
  int (ScriptRunner::*run)(const ScriptLine& line);
};

// Every command, in the README's order.
const std::vector<ScriptCommand>& scriptCommands();
// The command of that name; null when there is none.
const ScriptCommand* findScriptCommand(const std::string& name);
// The README's list: one line a command, the form padded to 30 columns, then the summary.
std::string scriptCommandList();

}  // namespace aerotrack
