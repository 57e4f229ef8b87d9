// Determinism: every level of every mode played by the driving bot and recorded, then replayed by
// the game program in a process of its own, which compares a hash of every body's state (the
// vehicles and what they push) each second of game time and the finish with the recording. Each
// run goes to the level's result, but at most 150 s of game time from the level's load (a derby
// arena the bot has not won by then is compared up to the cut). The whole table takes about 12 s
// of one core in the normal build.
#include <gtest/gtest.h>

#include <iostream>

#include "support/BotRun.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint32_t kMaxSteps = 150 * 50;

std::vector<testing_support::BotLevel> everyLevel() {
  std::vector<testing_support::BotLevel> out;
  struct Mode {
    const char* scene;
    int first, last;
  };
  for (const Mode m : {Mode{"Game", 1, 10}, Mode{"HurdelMode", 1, 10}, Mode{"SecondMode", 1, 8},
                       Mode{"DerbyMode", 1, 6}, Mode{"BikeMode", 0, 5}})
    for (int level = m.first; level <= m.last; ++level) out.push_back({m.scene, level});
  return out;
}

class DeterminismTest : public ::testing::TestWithParam<testing_support::BotLevel> {};

TEST_P(DeterminismTest, TheBotRunReplaysToTheSameStatesInANewProcess) {
  const auto run = testing_support::recordBotRun(GetParam(), kMaxSteps);
  ASSERT_TRUE(run) << "the bot could not drive the level";
  ASSERT_GE(run->hashes.size(), 10u) << "too short a run to compare";
  testing_support::TempDir dir;
  const auto file = dir / "run.replay";
  std::string why;
  ASSERT_TRUE(engine::ReplayFile::write(file, *run, &why)) << why;
  const auto r = testing_support::runGame("--headless --replay " + testing_support::quoted(file));
  EXPECT_EQ(r.status, 0) << run->outcome << " at frame " << run->finishFrame << "\n" << r.output;
  EXPECT_NE(r.output.find("Replay reached the recorded finish"), std::string::npos) << r.output;
  std::cout << GetParam().scene << " level " << GetParam().level << ": " << run->outcome << " after "
            << run->finishStep * run->fixedDeltaTime << " s of game time, replayed alike" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DeterminismTest, ::testing::ValuesIn(everyLevel()),
                         [](const ::testing::TestParamInfo<testing_support::BotLevel>& info) {
                           return info.param.scene + "_" + std::to_string(info.param.level);
                         });

}  // namespace
