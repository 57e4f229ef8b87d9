// Tells whether a trigger or collision partner is the player's vehicle (tagged "Player").
#pragma once
#include "engine/core/Contact.h"

namespace game {

// The partner collider may sit on a child of the vehicle; the vehicle's own object (the one
// with the body) carries the tag.
bool isPlayerContact(const engine::Collision& c);

}  // namespace game
