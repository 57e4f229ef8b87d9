// A volume riding on an opponent: its paint turns see-through while the player is close.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class OpponentFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  std::vector<std::string> opponentMaterial;  // the opponent's shared materials, by name

  void start() override;
  void update() override;
  void onTriggerEnter(const engine::Collision& other) override;
  void onTriggerExit(const engine::Collision& other) override;

 private:
  struct Look {
    bool transparent = false;
    float alpha = 1.0f;
  };
  engine::Routine takeFirstOpponent();
  void rememberOpaqueLooks();
  void setSeeThrough(bool on);
  std::map<std::string, Look> opaque_;  // each material as the opponent wears it
};

}  // namespace game
