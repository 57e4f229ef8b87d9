// What the game benchmarks share: a quiet headless game and its class-wide values as at a later launch.
#pragma once
#include <cstdint>
#include <filesystem>

#include "apps/aerotrack/GameHost.h"
#include "tests/support/LaunchValues.h"

namespace bench_game {

// A headless game with memory enough for every gate, on the game's content or the folder given.
inline aerotrack::HostOptions quietHost(const std::filesystem::path& content = {}, std::uint64_t seed = 1) {
  aerotrack::HostOptions o;
  o.device.memoryMB = 4096;
  o.contentDir = content;
  o.seed = seed;
  return o;
}

using testing_support::startALaterLaunch;

}  // namespace bench_game
