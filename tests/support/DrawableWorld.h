// A bare world made ready for the window to draw, for the window tests and the render benchmark.
#pragma once
#include <memory>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/render/MaterialLibrary.h"

namespace testing_support {

// The services the window reads while it draws and plays a world (the materials, the audio
// mixer, the busy indicator) and the engine's component types registered; returns the materials.
inline engine::MaterialLibrary& makeDrawable(engine::World& world) {
  auto materials = std::make_shared<engine::MaterialLibrary>();
  world.setService(materials);
  world.setService(std::make_shared<engine::AudioMixer>());
  world.setService(std::make_shared<engine::BusyIndicator>());
  engine::registerEngineTypes(world.registry());
  return *materials;
}

}  // namespace testing_support
