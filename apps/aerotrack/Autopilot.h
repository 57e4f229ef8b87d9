// The script's autopilot: hands the player's vehicle to the driving bot, or takes it back.
#pragma once
#include <string>

namespace engine {
class World;
}

namespace aerotrack {

class Autopilot {
 public:
  // On: the bot of the player's vehicle (the object tagged "Player" that is not another
  // player's networked copy) drives; a vehicle
  // without one gets a bot that follows the scene's "BotPath" object. False, with the
  // reason, when there is no player vehicle or no path. In a derby arena the derby bot drives.
  static bool set(engine::World& world, bool on, std::string* why);
};

}  // namespace aerotrack
