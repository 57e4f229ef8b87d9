// The controllers' values that outlive a scene (class-wide flags and counters), listed once with
// their launch values: reset between worlds, read and set by name.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace game {

class ClassValues {
 public:
  // Every value back to what it holds when the game launches.
  static void reset();
  // The names, "Class.member", in the list's order.
  static std::vector<std::string> names();
  static std::map<std::string, int> snapshot();
  // Names this game does not know are skipped.
  static void restore(const std::map<std::string, int>& values);
};

}  // namespace game
