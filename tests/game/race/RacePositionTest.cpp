// The race place on the HUD and the result line: progress along the path, laps, the finish's word.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/RacePosition.h"
#include "tests/game/race/RaceTestHost.h"

using race_test::RaceHost;

namespace race_position_test {

namespace {

engine::Text& textObject(engine::World& w, const std::string& name) {
  engine::GameObject& o = w.createObject(name);
  return o.addComponent<engine::Text>();
}

TEST(RacePositionText, OrdinalsAndTimes) {
  struct Case {
    int place;
    double seconds;
    const char* line;
  } cases[] = {{1, 83.456, "1ST PLACE   TIME 1:23.46"},
               {2, 5.0, "2ND PLACE   TIME 0:05.00"},
               {3, 59.999, "3RD PLACE   TIME 1:00.00"},
               {4, 600.0, "4TH PLACE   TIME 10:00.00"},
               {11, 1.0, "11TH PLACE   TIME 0:01.00"},
               {12, 1.0, "12TH PLACE   TIME 0:01.00"},
               {21, 1.0, "21ST PLACE   TIME 0:01.00"},
               {0, -3.0, "1ST PLACE   TIME 0:00.00"},
               {2, std::numeric_limits<double>::quiet_NaN(), "2ND PLACE   TIME 0:00.00"}};
  for (const Case& c : cases) EXPECT_EQ(game::RacePosition::resultLine(c.place, c.seconds), c.line);
}

class RacePlaces : public ::testing::Test {
 protected:
  RaceHost h;
  game::RacePosition* position = nullptr;
  engine::Text *readout = nullptr, *result = nullptr;
  std::vector<glm::vec3> path;

  game::RaceModeIGM& race(int level) {
    game::RaceModeIGM& m = h.start(level);
    readout = &textObject(h.world(), "PlaceValue");
    result = &textObject(h.world(), "RaceResult");
    position = &h.world().createObject("RacePosition").addComponent<game::RacePosition>();
    position->manager = engine::refTo(&m);
    position->readout = engine::refTo(&readout->gameObject());
    position->completeResult = engine::refTo(&result->gameObject());
    // The level's path made a round lap of eight points that starts at the grid.
    engine::GameObject& points = *m.level()->checkpoints;
    const glm::vec3 start = m.level()->spawnPoint[0]->transform().position();
    for (int k = 0; k < 8; ++k) {
      const float a = glm::radians(-90.0f + 45.0f * static_cast<float>(k));
      path.push_back(start + glm::vec3(60.0f * std::cos(a), 0.0f, 60.0f + 60.0f * std::sin(a)));
      if (static_cast<size_t>(k) < points.children().size()) {
        points.children()[static_cast<size_t>(k)]->transform().setPosition(path.back());
        continue;
      }
      auto p = std::make_unique<engine::GameObject>(h.world(), "P" + std::to_string(k));
      p->transform().setPosition(path.back());
      h.world().adopt(std::move(p), &points);
    }
    return m;
  }
  void put(const engine::Ref<engine::GameObject>& car, const glm::vec3& at) {
    car->transform().setPosition(at + glm::vec3(0, 0.5f, 0));
    h.frames(1);
  }
};

TEST_F(RacePlaces, ThePlaceCountsTheOpponentsFurtherAlongThePathLapAfterLap) {
  game::RaceModeIGM& m = race(2);
  ASSERT_EQ(m.AICar.size(), 2u);
  h.frames(2);
  EXPECT_EQ(position->field(), 3);
  EXPECT_GE(position->place(), 1);
  EXPECT_EQ(readout->text, std::to_string(position->place()) + "/3");

  // Driven round the lap in steps: the player first ahead of both opponents, then past the
  // start of a second lap, where it still leads although its distance along the path is small.
  const size_t n = path.size();
  // The lap bar fills with the player's share of the lap.
  engine::Image& bar = h.world().createObject("LapBar").addComponent<engine::Image>();
  position->lapBar = engine::refTo(&bar.gameObject());
  for (size_t k = 1; k <= n / 2; ++k) put(m.Player, path[k]);
  EXPECT_NEAR(bar.fillAmount, 0.5f, 0.15f);
  for (size_t k = n / 2 + 1; k < n; ++k) put(m.Player, path[k]);
  EXPECT_GT(bar.fillAmount, 0.75f);
  EXPECT_EQ(position->place(), 1);
  EXPECT_EQ(readout->text, "1/3");
  put(m.Player, path[0]);
  put(m.Player, path[1]);
  EXPECT_EQ(position->place(), 1) << "a new lap counts on, it does not start again from nothing";

  // An opponent taken round two laps passes the player.
  for (int lap = 0; lap < 2; ++lap)
    for (size_t k = 1; k <= n; ++k) put(m.AICar[0], path[k % n]);
  EXPECT_EQ(position->place(), 2);
  EXPECT_EQ(readout->text, "2/3");
}

TEST_F(RacePlaces, TheFinishDecidesThePlaceAndTheResultLineHasTheRaceTime) {
  game::RaceModeIGM& m = race(2);
  m.SkipBtn();
  h.advance(11.0);  // through the lights
  ASSERT_TRUE(m.useTimer);
  h.advance(4.0);
  const float raceTime = m.level()->LevelTimer - m.timer;
  h.playerCrosses(2);
  h.frames(1);
  EXPECT_EQ(m.finishPlace(), 3);
  EXPECT_NEAR(m.finishTime(), raceTime, 0.05);
  EXPECT_EQ(position->place(), 3);
  EXPECT_EQ(result->text, game::RacePosition::resultLine(3, m.finishTime()));
  EXPECT_EQ(readout->text.substr(0, 2), "3/");
}

}  // namespace

}  // namespace race_position_test
