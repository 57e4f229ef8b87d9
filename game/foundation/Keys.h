// Every settings-store key of the game: fixed keys as constants, key families as builders.
#pragma once
#include <string>

// Keys are literals of the stored format that a new build must still read: they keep their
// irregular spellings ("Wacthed", "Hudel") and are case-sensitive. Every value is a 32-bit
// integer and a missing key reads 0.
namespace game::keys {

// Settings and first-run markers.
inline constexpr const char* firstTime = "FirstTime";
inline constexpr const char* soundControl = "SoundControl";  // 0 off, 1 on
inline constexpr const char* controls = "Controls";          // 0 buttons, 1 steering wheel, 2 tilt
inline constexpr const char* setControlDB = "SetControlDB";
// 1: no ghost car in the levels (0, the default: the best run drives along).
inline constexpr const char* ghostOff = "GhostOff";
inline constexpr const char* tutoshow = "tutoshow";
inline constexpr const char* policyshow = "policyshow";
inline constexpr const char* firsttimepolicy = "firsttimepolicy";

// Currency and garage.
inline constexpr const char* totalPoints = "TotalPoints";
inline constexpr const char* selectedVehicle = "SelectedVehicle";

// Level selection and progress.
inline constexpr const char* currentLevel = "CurrentLevel";
inline constexpr const char* mode = "mode";  // 0 stunt tracks, 1 hurdle tracks
inline constexpr const char* unlockedLevels = "UnlockedLevels";
inline constexpr const char* unlockedHudelLevels = "UnlockedHudelLevels";
inline constexpr const char* unlockedRaceLevels = "UnlockedRaceLevels";
inline constexpr const char* unlockedDerbyLevels = "UnlockedDerbyLevels";
inline constexpr const char* unlockedBikeModes = "UnlockedBikeModes";
inline constexpr const char* modelocks = "modelocks";
inline constexpr const char* modelocksderby = "modelocksderby";
inline constexpr const char* modelockbike = "modelockbike";
inline constexpr const char* moveToCity = "MoveToCity";

// Scene hand-over flags.
inline constexpr const char* modeselection = "modeselection";
inline constexpr const char* fromoldcar = "fromoldcar";

// Rate-us.
inline constexpr const char* rateus = "rateus";
inline constexpr const char* rateusdone = "rateusdone";

// Advertising requests (flags served by the ad controller).
inline constexpr const char* loadAdCallDB = "LoadAdCallDB";
inline constexpr const char* pauseAdCallDB = "PauseAdCallDB";
inline constexpr const char* lvlCompleteAdCallDB = "LvlCompleteAdCallDB";
inline constexpr const char* lvlFailedAdCallDB = "LvlFailedAdCallDB";
inline constexpr const char* rewardAdCallDB = "RewardAdCallDB";
inline constexpr const char* pServicesDB = "PServicesDB";

// Reward results (written by the ad controller, consumed by the scene that asked).
inline constexpr const char* rewardWacthed = "RewardWacthed";  // 0 idle, 1 rewarded, 2 no video
inline constexpr const char* rewardWacthedForFuel = "RewardWacthed_For_Fuel";
inline constexpr const char* rewardAdWacthedForCarBuy = "Reward_AD_Wacthed_For_Car_Buy";
inline constexpr const char* skinBuy = "SkinBuy";
inline constexpr const char* windowColorBuy = "WindowColorBuy";

// Key families: fixed words and decimal numbers, no separator. Indices are never negative
// (callers guard their lists first), so no sign ever ends up in a key.
std::string car(int vehicle);                                 // "car" + V: vehicle owned
std::string vehicleBodyColor(int vehicle);                    // "vehicle" + V + "bodycolor": applied paint
std::string vehicleBodyColorOwned(int vehicle, int paint);    // "vehicle" + V + "bodycolor" + C
std::string vehicleWindowColor(int vehicle);                  // "vehicle" + V + "windowcolor": applied colour
std::string vehicleWindowColorOwned(int vehicle, int color);  // "vehicle" + V + "windowcolor" + C
std::string firstAttempt(int level);                          // "FirstAttempt" + N
std::string raceFirstAttempt(int level);                      // "RaceFirstAttempt" + N
std::string derbyFirstAttempt(int level);                     // "DerbyFirstAttempt" + N

}  // namespace game::keys
