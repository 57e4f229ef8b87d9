// A stored level or vehicle that a mode does not have, and what the mode plays instead.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct StoredChoiceCase {
  const char* name;
  int level, vehicle;        // stored
  int playedLevel, spawned;  // what the mode plays
};

// The out-of-range choices every mode meets the same way: a stored level of 0, 11 or -3 plays
// level 1 (with the stored vehicle `ownedVehicle`, which the player has), and a stored vehicle of
// 11 or -1 plays vehicle 0 on level `level`, which the player has unlocked.
inline auto outOfRangeChoices(int ownedVehicle, int level) {
  return ::testing::Values(StoredChoiceCase{"LevelZero", 0, ownedVehicle, 1, ownedVehicle},
                           StoredChoiceCase{"LevelEleven", 11, ownedVehicle, 1, ownedVehicle},
                           StoredChoiceCase{"LevelMinusThree", -3, 0, 1, 0},
                           StoredChoiceCase{"VehicleEleven", level, 11, level, 0},
                           StoredChoiceCase{"VehicleMinusOne", level, -1, level, 0});
}

// What a fallback leaves stored: the level and the vehicle played, and the mode's progress
// (`progressKey`) as it was (`progress`).
template <class Game>
void expectStoredAfterFallback(Game& g, const StoredChoiceCase& c, const std::string& progressKey, int progress) {
  EXPECT_EQ(g.key("CurrentLevel"), c.playedLevel);
  EXPECT_EQ(g.key("SelectedVehicle"), c.spawned);
  EXPECT_EQ(g.key(progressKey), progress) << progressKey;
}

// The case's name, as the name of its test.
inline std::string storedChoiceName(const ::testing::TestParamInfo<StoredChoiceCase>& info) { return info.param.name; }

}  // namespace testing_support
