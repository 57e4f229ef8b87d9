// Class-wide values: one list with their launch values, which every class-wide value of the tree is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "game/ClassValues.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/modes/race/RaceModeIGM.h"

namespace {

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
  const std::regex member(
      R"(^\s*(?:inline\s+)?static\s+(?:inline\s+)?([A-Za-z_][\w:<>, ]*?[\w>])\s+(\w+)\s*(?:=[^;]*)?;)");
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
        std::smatch m;
        if (!std::regex_search(line, m, member)) continue;
        const std::string type = m[1];
        if (type.starts_with("constexpr") || type.starts_with("const ") || type.find('&') != std::string::npos)
          continue;
        const std::string name = entry.path().stem().string() + "." + m[2].str();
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
