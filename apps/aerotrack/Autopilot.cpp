// Finding the player's vehicle and its bot.
#include "apps/aerotrack/Autopilot.h"

#include "engine/core/World.h"
#include "engine/platform/NetworkView.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/modes/derby/DerbyBot.h"
#include "game/modes/derby/DerbyModeIGM.h"

namespace aerotrack {

namespace {

// Online, another player's copy carries the tag too, but its owner drives it.
engine::CarController* playerCar(engine::World& world) {
  for (engine::GameObject* o : engine::NetworkView::ownWithTag(world, "Player")) {
    auto* car = o->getComponentInParent<engine::CarController>();
    if (!car) car = o->getComponentInChildren<engine::CarController>();
    if (car && !engine::NetworkView::isOthersCopy(car->gameObject())) return car;
  }
  return nullptr;
}

}  // namespace

bool Autopilot::set(engine::World& world, bool on, std::string* why) {
  engine::CarController* car = playerCar(world);
  if (!car) {
    if (why) *why = "no vehicle tagged Player";
    return false;
  }
  // In a derby arena there is no path to follow: the derby bot hunts the opponents.
  auto* derby = car->gameObject().getComponent<game::DerbyBot>();
  if (!derby && on && world.findObjectOfType<game::DerbyModeIGM>())
    derby = &car->gameObject().addComponent<game::DerbyBot>();
  if (derby) {
    derby->setEnabled(on);
    return true;
  }
  auto* bot = car->gameObject().getComponent<engine::DrivingBot>();
  if (!on) {
    if (bot) bot->setEnabled(false);
    return true;
  }
  if (!bot) bot = &car->gameObject().addComponent<engine::DrivingBot>();
  // A bot that already has a path keeps it. The second test below is needed because BotPath may be
  // missing or may leave the path empty.
  if (bot->path().empty()) {
    if (engine::GameObject* path = world.find("BotPath")) bot->setPathFrom(path);
  }
  if (bot->path().empty()) {
    if (why) *why = "no path for the bot (no BotPath object in the running scenes)";
    return false;
  }
  bot->setEnabled(true);
  return true;
}

}  // namespace aerotrack
