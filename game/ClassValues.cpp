// The table of class-wide values and their launch values.
#include "game/ClassValues.h"

#include <array>
#include <variant>

#include "game/ads/AdsCallerManager.h"
#include "game/ads/RectangleBannerAd_aa.h"
#include "game/foundation/LevelLoadAd.h"
#include "game/foundation/RewardOccasion.h"
#include "game/frontend/RotateCamera.h"
#include "game/modes/bike/BikeModeManager.h"
#include "game/modes/derby/DerbyModeIGM.h"
#include "game/modes/race/RaceModeIGM.h"
#include "game/modes/stunt/IngameManager.h"
#include "game/presentation/MirrorReflection.h"

namespace game {

namespace {

// Lists class-wide flags and counters by name, address and launch value, and works on them through
// that one table. reset, names, snapshot and restore all walk it, so a new entry is covered by
// each of them at once. Values travel as int: a flag reads as 0 or 1, and set turns the number
// back into the type behind the pointer.
struct Value {
  const char* name;
  std::variant<bool*, int*> where;
  int atLaunch;
};

// A class-wide value declared anywhere in game/ or engine/ is listed here (a test reads the
// headers and fails on one that is missing). AdsCallerManager::_instance is not a value: the
// reference empties itself when its controller goes.
const std::array<Value, 15>& values() {
  // The size has to match the rows: with fewer than 15, the rest would still compile, as entries
  // with a null name and a null pointer that the loops below would follow.
  static const std::array<Value, 15> table{{
      {"LevelLoadAd.LoadAdBool", &LevelLoadAd::LoadAdBool, true},
      {"RewardOccasion.CarBuyRewardAd", &RewardOccasion::CarBuyRewardAd, false},
      {"RewardOccasion.SkinColorBuy_RewardAd", &RewardOccasion::SkinColorBuy_RewardAd, false},
      {"RewardOccasion.WindowColorBuy_RewardAd", &RewardOccasion::WindowColorBuy_RewardAd, false},
      {"RewardOccasion.Extra_Fuel_Video", &RewardOccasion::Extra_Fuel_Video, false},
      {"IngameManager.LevelCompleteboolad", &IngameManager::LevelCompleteboolad, false},
      {"RaceModeIGM.LevelCompleteboolad", &RaceModeIGM::LevelCompleteboolad, false},
      {"RaceModeIGM.restartFirstTime", &RaceModeIGM::restartFirstTime, true},
      {"DerbyModeIGM.LevelCompleteboolad", &DerbyModeIGM::LevelCompleteboolad, false},
      {"BikeModeManager.LevelCompleteboolad", &BikeModeManager::LevelCompleteboolad, false},
      {"AdsCallerManager.BannerAdCounter", &AdsCallerManager::BannerAdCounter, 0},
      {"RectangleBannerAd_aa.BannerAdCounter", &RectangleBannerAd_aa::BannerAdCounter, 0},
      {"RotateCamera.isDrag", &RotateCamera::isDrag, false},
      {"RotateCamera.isMousePressed", &RotateCamera::isMousePressed, false},
      {"MirrorReflection.s_InsideRendering", &MirrorReflection::s_InsideRendering, false},
  }};
  return table;
}

void set(const Value& v, int to) {
  // For a flag a nonzero number becomes true, so 2 stores true in a bool but 2 in an int.
  std::visit([to](auto* p) { *p = static_cast<std::remove_pointer_t<decltype(p)>>(to); }, v.where);
}

}  // namespace

void ClassValues::reset() {
  for (const Value& v : values()) set(v, v.atLaunch);
}

std::vector<std::string> ClassValues::names() {
  std::vector<std::string> out;
  for (const Value& v : values()) out.emplace_back(v.name);
  return out;
}

std::map<std::string, int> ClassValues::snapshot() {
  std::map<std::string, int> out;
  // The map sorts by name, so its order differs from that of names().
  for (const Value& v : values()) out[v.name] = std::visit([](auto* p) { return static_cast<int>(*p); }, v.where);
  return out;
}

void ClassValues::restore(const std::map<std::string, int>& in) {
  // A value whose name is absent from the map keeps what it holds now; call reset first if it
  // should start from launch.
  for (const Value& v : values())
    if (auto it = in.find(v.name); it != in.end()) set(v, it->second);
}

}  // namespace game
