// What every level laid out along a dense path (the stunt and bike levels) must hold.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "game/foundation/LevelDataScript.h"
#include "game/presentation/pathFollow.h"

namespace testing_support {

// A path of `pathPoints` points (at least `minPoints`) with a gate place between each pair but
// the ends, a few real gates on it (at least `minGates`, at most one every four points) so the
// checkpoint message means something, the spawn, the finish camera and an intro camera that flies
// a path of its own.
inline void expectPathLevelLayout(const game::LevelDataScript& level, size_t pathPoints, size_t minPoints,
                                  long minGates) {
  EXPECT_GE(pathPoints, minPoints);
  EXPECT_EQ(level.CheckPointsArea.size(), pathPoints - 2);
  const auto gates = std::count_if(level.CheckPointsArea.begin(), level.CheckPointsArea.end(),
                                   [](const engine::Ref<engine::GameObject>& g) { return bool(g); });
  EXPECT_GE(gates, minGates);
  EXPECT_LE(gates * 4, static_cast<long>(pathPoints));
  EXPECT_TRUE(level.spawnPoint && level.finishCameraTargetPosition && level.CameraPosition);
  ASSERT_TRUE(level.CameraPosition);
  ASSERT_NE(level.CameraPosition->getComponent<game::pathFollow>(), nullptr);
  EXPECT_GE(level.CameraPosition->getComponent<game::pathFollow>()->path.size(), 3u);
}

}  // namespace testing_support
