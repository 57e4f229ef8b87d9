// The finish-line volume: counts the opponents that crossed and tells the race controller who crossed.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/OncePerStep.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class RaceModeIGM;

class FinishLine : public engine::Component {
 public:
  engine::Ref<RaceModeIGM> GameMAnager;  // found by type when it starts
  int position = 1;                      // the opponents that crossed; every race level's line starts at 0

  void start() override;
  void onTriggerEnter(const engine::Collision& other) override;

 private:
  bool firstEntryThisStep(const engine::GameObject* car);
  // A crossing counts only for a car that drives over the line along the track (the line's +Z)
  // and has been round its lap; a car backing over it from the grid just beyond, or one that
  // turned round, finishes nothing.
  bool finishesLap(engine::GameObject& car, bool player) const;
  bool movingForwards(engine::GameObject& car) const;
  OncePerStep entries_;
};

}  // namespace game
