// Class-wide values: one list with their launch values, which every class-wide value of the tree is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "game/ClassValues.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/modes/race/RaceModeIGM.h"

namespace {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool dropWord(std::string_view& s, std::string_view word) {
  if (!s.starts_with(word) || s.size() == word.size() || (s[word.size()] != ' ' && s[word.size()] != '\t'))
    return false;
  s = trimmed(s.substr(word.size()));
  return true;
}

// A line declaring a static data member ("static TYPE NAME [= ...];", "inline" before or after
// "static"): its type and name. Functions and anything else give nothing.
std::optional<std::pair<std::string, std::string>> staticMember(std::string_view line) {
  std::string_view s = trimmed(line);
  dropWord(s, "inline");
  if (!dropWord(s, "static")) return std::nullopt;
  dropWord(s, "inline");
  const auto end = s.find(';');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view declared = trimmed(s.substr(0, std::min(end, s.find('='))));
  const auto gap = declared.find_last_of(" \t");
  if (gap == std::string_view::npos) return std::nullopt;
  const std::string_view type = trimmed(declared.substr(0, gap)), name = declared.substr(gap + 1);
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  auto typeChar = [&](char c) { return word(c) || c == ':' || c == '<' || c == '>' || c == ',' || c == ' '; };
  if (type.empty() || name.empty() || !std::all_of(name.begin(), name.end(), word) ||
      !std::all_of(type.begin(), type.end(), typeChar))
    return std::nullopt;
  return std::make_pair(std::string(type), std::string(name));
}

// Taken while the program starts, before any test has changed a value.
const std::map<std::string, int> kAtLaunch = game::ClassValues::snapshot();

TEST(ClassValues, ResetPutsEveryValueBackToItsLaunchValue) {
  std::map<std::string, int> changed;
  for (const auto& [name, value] : kAtLaunch) changed[name] = value ? 0 : 7;
  game::ClassValues::restore(changed);
  EXPECT_FALSE(game::LevelLoadAd::LoadAdBool);
  EXPECT_FALSE(game::RaceModeIGM::restartFirstTime);
  game::ClassValues::reset();
  EXPECT_EQ(game::ClassValues::snapshot(), kAtLaunch);
  EXPECT_TRUE(game::LevelLoadAd::LoadAdBool);
  EXPECT_TRUE(game::RaceModeIGM::restartFirstTime);
}

// A static data member that is not a constant, declared in a header of game/ or engine/, is a
// class-wide value: it must be on the list, or a reset between worlds would miss it.
TEST(ClassValues, EveryClassWideValueOfTheTreeIsOnTheList) {
  // Not values: the ad controller's reference empties itself when its controller goes.
  const std::vector<std::string> notValues = {"AdsCallerManager._instance"};
  const std::vector<std::string> listed = game::ClassValues::names();
  const std::filesystem::path root = std::filesystem::path(AEROTRACK_TEST_DIR).parent_path();
  int found = 0;
  for (const char* top : {"game", "engine"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const auto member = staticMember(line);
        if (!member) continue;
        const std::string& type = member->first;
        if (type.starts_with("constexpr") || type.starts_with("const ")) continue;
        const std::string name = entry.path().stem().string() + "." + member->second;
        ++found;
        if (std::find(notValues.begin(), notValues.end(), name) != notValues.end()) continue;
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
            << name << " (" << entry.path().lexically_relative(root).string()
            << ") is a class-wide value missing from game/ClassValues.cpp";
      }
    }
  EXPECT_GE(found, static_cast<int>(listed.size())) << "the scan finds the listed values themselves";
}

}  // namespace
