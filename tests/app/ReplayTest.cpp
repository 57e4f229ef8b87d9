// Replays end to end: the game records its level runs, a new game process plays a recording
// again to the same finish, and tells a diverged, damaged or foreign recording apart.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "support/BotRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::quoted;
using testing_support::runGame;

const engine::ReplayData& stuntRun() {
  static const std::optional<engine::ReplayData> run = testing_support::recordBotRun({"Game", 1}, 120 * 50);
  return *run;
}

fs::path writeRun(const testing_support::TempDir& dir, const std::string& name, const engine::ReplayData& run) {
  const fs::path file = dir / name;
  std::string why;
  EXPECT_TRUE(engine::ReplayFile::write(file, run, &why)) << why;
  return file;
}

TEST(ReplayTest, ARecordedRunReachesTheSameFinishInANewProcess) {
  const engine::ReplayData& run = stuntRun();
  ASSERT_EQ(run.outcome, "complete");
  EXPECT_EQ(run.points, 100);
  EXPECT_EQ(run.hashes.size(), run.steps.size() / 50);
  EXPECT_FALSE(run.checkpoints.empty());
  testing_support::TempDir dir;
  const auto r = runGame("--headless --replay " + quoted(writeRun(dir, "stunt.replay", run)));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Replay reached the recorded finish"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("finish frame " + std::to_string(run.finishFrame) + ", points 100"), std::string::npos)
      << r.output;
}

TEST(ReplayTest, AnotherInputDivergesWithExitStatus3) {
  engine::ReplayData run = stuntRun();
  // One step of steering, a second after the bot took the wheel.
  const std::size_t at = run.steps.size() / 2;
  run.steps[at].steer = run.steps[at].steer > 0.0f ? -1.0f : 1.0f;
  testing_support::TempDir dir;
  const auto r = runGame("--headless --replay " + quoted(writeRun(dir, "changed.replay", run)));
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("Replay diverged: the vehicles' state differs at"), std::string::npos) << r.output;
}

TEST(ReplayTest, DamagedForeignAndOtherVersionReplaysAreRefusedWithExitStatus2) {
  testing_support::TempDir dir;
  engine::ReplayData older = stuntRun();
  older.gameVersion = "0.0.1";
  const std::string good = engine::ReplayFile::encode(stuntRun());
  struct Case {
    const char* name;
    fs::path file;
    const char* says;
  } cases[] = {
      {"another version", writeRun(dir, "older.replay", older), "recorded by Aerotrack 0.0.1; this is Aerotrack"},
      {"truncated", dir.write("cut.replay", good.substr(0, good.size() - 100)), "truncated"},
      {"damaged", dir.write("bad.replay", good.substr(0, 40) + std::string(good.size() - 40, 'x')), "damaged"},
      {"a scene file", fs::path(AEROTRACK_CONTENT_DIR) / "scenes" / "MainMenu.json", "not a replay file"},
  };
  for (const Case& c : cases) {
    const auto r = runGame("--headless --replay " + quoted(c.file));
    EXPECT_EQ(r.status, 2) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find("Replay refused"), std::string::npos) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ": " << r.output;
  }
  const auto folder = runGame("--headless --replay " + quoted(dir.path()));
  EXPECT_EQ(folder.status, 2) << folder.output;
}

// The game program records a level played from the menu, keeps it in the data folder with the
// level's best, writes the --record file, and a replay of it changes nothing of the player's.
TEST(ReplayTest, TheGameRecordsItsRunsAndAReplayChangesNothingOfThePlayers) {
  testing_support::TempDir dir;
  const fs::path data = dir / "data", record = dir / "menu-run.replay";
  const fs::path script = dir.write("play.script",
                                    "wait-scene MainMenu 5\nwait-frames 1\npress MenuPlayBtn\npress StuntModeBtn\n"
                                    "press StuntLevel1\nwait-scene Game 5\nwait-frames 1\npress ButtonsBtn\nwait 3.2\n"
                                    "press SkipButton\nautopilot on\nwait-active MissionCompletePanel 60\nwait 1\n");
  const auto played = runGame("--headless --no-store-app --data-dir " + quoted(data) + " --record " + quoted(record) +
                              " --script " + quoted(script));
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("Recorded the level run to"), std::string::npos) << played.output;
  int runs = 0;
  for (const auto& e : fs::directory_iterator(data / "replays"))
    if (e.path().filename().string().starts_with("Game-1-")) ++runs;
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(fs::exists(data / "replays" / "best-Game-1.replay"));

  const std::string settingsBefore = testing_support::readBytes(data / "settings.db");
  const std::string eventsBefore = testing_support::readBytes(data / "analytics" / "events.jsonl");
  const auto replayed = runGame("--headless --data-dir " + quoted(data) + " --replay " + quoted(record));
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("Replay reached the recorded finish"), std::string::npos) << replayed.output;
  EXPECT_EQ(testing_support::readBytes(data / "settings.db"), settingsBefore);
  EXPECT_EQ(testing_support::readBytes(data / "analytics" / "events.jsonl"), eventsBefore);
  runs = 0;
  for (const auto& e : fs::directory_iterator(data / "replays")) runs += e.path().extension() == ".replay";
  EXPECT_EQ(runs, 2) << "the replay recorded nothing";
}

// The result panel's REPLAY plays the run just finished again in a world of its own and the game
// goes on at its result panel: the data folder ends as it does without the replay (the same
// analytics lines, settings and recordings), whichever result the run had.
TEST(ReplayTest, TheResultPanelsReplayButtonPlaysTheRunAgainAndChangesNothing) {
  struct Case {
    const char* name;
    std::string play;  // from the launch to the result panel
    const char* panel;
    const char* replayed;  // the log line of the watched replay
  } cases[] = {
      {"a stunt level completed",
       "wait-scene MainMenu 5\nwait-frames 1\npress MenuPlayBtn\npress StuntModeBtn\npress StuntLevel1\nwait-scene "
       "Game 5\nwait-frames 1\npress ButtonsBtn\nwait 3.2\n"
       "press SkipButton\nautopilot on\n",
       "MissionCompletePanel", "Replay of Game level 1 ended with status 0"},
      {"a race lost",
       "wait 0.5\nset-setting UnlockedLevels 9\nset-setting UnlockedRaceLevels 1\nwait-scene MainMenu 5\n"
       "wait-frames 1\npress MenuPlayBtn\npress RaceModeBtn\npress RaceLevel1\nwait-scene SecondMode 5\n"
       "wait-frames 2\nwait 28\nautopilot on\n",
       "MissionFailPanel", "Replay of SecondMode level 1 ended with status 0"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    auto play = [&](const std::string& name, bool replay) {
      const fs::path data = dir / name;
      const std::string script =
          c.play + "wait-active " + c.panel + " 150\n" +
          (replay ? "press " + std::string(c.panel) + "/ReplayBtn\nwait-frames 1\nexpect-log " + c.replayed + "\n"
                  : std::string()) +
          "expect-active " + c.panel + " true\nwait 1\n";
      const auto r = runGame("--headless --no-store-app --data-dir " + quoted(data) + " --script " +
                             quoted(dir.write(name + ".script", script)));
      EXPECT_EQ(r.status, 0) << c.name << ": " << r.output;
      return data;
    };
    const fs::path plain = play("plain", false), watched = play("watched", true);
    // Every line as it was, but for the session's id (taken from the wall clock at launch).
    auto events = [](const fs::path& data) {
      std::vector<nlohmann::json> out;
      std::ifstream in(data / "analytics" / "events.jsonl");
      for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
        out.back().erase("session");
      }
      return out;
    };
    EXPECT_EQ(events(watched), events(plain)) << c.name;
    EXPECT_FALSE(events(plain).empty());
    auto settings = [](const fs::path& data) {
      const engine::SettingsStore store(data / "settings.db");
      return std::map<std::string, int>(store.snapshot().begin(), store.snapshot().end());
    };
    EXPECT_EQ(settings(watched), settings(plain)) << c.name;
    auto recordings = [](const fs::path& data) {
      int n = 0;
      for (const auto& e : fs::directory_iterator(data / "replays")) n += e.path().extension() == ".replay";
      return n;
    };
    EXPECT_EQ(recordings(watched), recordings(plain)) << c.name;
  }
}

}  // namespace
