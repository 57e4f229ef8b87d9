// An empty behaviour that some scene objects still carry.
#pragma once
#include "engine/core/Component.h"

namespace game {

// Does nothing; registered so the scenes that name it load.
class NewBehaviourScript : public engine::Component {};

}  // namespace game
