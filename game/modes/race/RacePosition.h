// The player's place in the race on the HUD, and the place and time on the result panels.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicles/BotPath.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class RaceModeIGM;

// Every car's progress is its distance along the level's path points (the player's path),
// counted on from lap to lap, so the place is 1 + the number of opponents further on. Once the
// player crosses the line the place is the one the finish gave and the time is the race's clock
// at that moment; the result texts say both.
class RacePosition : public engine::Component {
 public:
  engine::Ref<RaceModeIGM> manager;
  engine::Ref<engine::GameObject> readout;         // the Text that shows "2/4"
  engine::Ref<engine::GameObject> completeResult;  // the Text of the complete panel's result line
  engine::Ref<engine::GameObject> failResult;      // the same on the fail panel
  engine::Ref<engine::GameObject> lapBar;          // a filled Image: the player's share of the lap

  void update() override;

  int place() const { return place_; }  // 1 is leading; 0 before the race has cars
  int field() const { return field_; }  // cars in the race
  // "1ST PLACE   TIME 1:23.45" for a place and a race time in seconds.
  static std::string resultLine(int place, double seconds);
  static std::string ordinal(int place);

 private:
  struct Track {
    const engine::GameObject* car = nullptr;
    int segment = 0;
    float last = 0.0f;
    int laps = 0;
  };
  bool preparePath();
  float progressOf(Track& t, const engine::GameObject& car);
  void showPlace();
  void showLap(float share);
  void showResult();

  engine::BotPath path_;
  const engine::GameObject* pathSource_ = nullptr;
  std::vector<Track> tracks_;
  int place_ = 0, field_ = 0;
  int shownPlace_ = -1, shownField_ = -1;
  bool resultShown_ = false;
};

}  // namespace game
