// Window dressings join the world's list as they come alive.
#include "engine/render/WindowDressing.h"

#include "engine/render/DressingList.h"

namespace engine {

void WindowDressing::onEnable() { DressingList::of(world()).add(*this); }

}  // namespace engine
