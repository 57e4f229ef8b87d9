// Race places from the progress along the path, and the result line.
#include "game/modes/race/RacePosition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/race/LevelDataRaceModeScript.h"
#include "game/modes/race/RaceModeIGM.h"

namespace game {

namespace {

// Does nothing when the object is null or carries no Text, so callers can pass panels that are not
// set up.
void setText(engine::GameObject* o, const std::string& s) {
  if (auto* t = o ? o->getComponent<engine::Text>() : nullptr) t->text = s;
}

}  // namespace

std::string RacePosition::ordinal(int place) {
  // The last two digits are tested first because 11, 12 and 13 break the last-digit rule: 112
  // gives 12 and so "112TH", while 22 falls through to 22 % 10 = 2 and reads "22ND".
  const int tens = place % 100;
  const char* suffix = (tens >= 11 && tens <= 13) ? "TH"
                       : place % 10 == 1          ? "ST"
                       : place % 10 == 2          ? "ND"
                       : place % 10 == 3          ? "RD"
                                                  : "TH";
  return std::to_string(place) + suffix;
}

std::string RacePosition::resultLine(int place, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  // Rounding to whole hundredths happens once, before the split, so a carry reaches the minutes:
  // 59.999 s becomes 6000 and prints "1:00.00", not "0:60.00". The cap keeps the longest text at
  // "99:59.99".
  const long hundredths = std::lround(std::min(seconds, 5999.99) * 100.0);
  char time[32];
  std::snprintf(time, sizeof(time), "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return ordinal(std::max(place, 1)) + " PLACE   TIME " + time;
}

bool RacePosition::preparePath() {
  const RaceModeIGM* m = manager.get();
  const LevelDataRaceModeScript* level = m ? m->level() : nullptr;
  const engine::GameObject* points = level ? level->checkpoints.get() : nullptr;
  if (!points) return false;
  // The path is rebuilt only when the level's checkpoints object changes; an empty result is
  // remembered too. The tracks go with the old path, since their segments and lap counts mean
  // nothing on another one.
  if (points == pathSource_) return !path_.empty();
  pathSource_ = points;
  tracks_.clear();
  std::vector<glm::vec3> at;
  for (const auto& child : points->children()) at.push_back(child->transform().position());
  // The lap closes from the last point back to the first, so progress runs on over the line.
  if (at.size() > 2 && glm::distance(at.front(), at.back()) > 1.0f) at.push_back(at.front());
  path_.setPoints(std::move(at));
  return !path_.empty();
}

float RacePosition::progressOf(Track& t, const engine::GameObject& car) {
  const float length = path_.length();
  const glm::vec3 p = car.transform().position();
  if (t.car != &car) {
    // A new car: behind the line when it stands nearer the end of the lap than its start.
    t = Track{&car, 0, 0.0f, 0};
    t.last = path_.project(p, t.segment, true);
    // On a 1000 long lap a car waiting at 990 gets lap -1 and progress -10, so it ranks behind one
    // that starts at 5.
    if (t.last > 0.5f * length) t.laps = -1;
    return static_cast<float>(t.laps) * length + t.last;
  }
  // Near the last place first; anywhere when that is much nearer (over the line, or put back
  // on the road after a fall).
  float s = path_.project(p, t.segment, false);
  int anywhere = 0;
  const float sAll = path_.project(p, anywhere, true);
  // The 5 unit margin stops the place from flipping to a neighbouring stretch of road that is only
  // slightly nearer.
  if (glm::distance(p, path_.at(sAll)) + 5.0f < glm::distance(p, path_.at(s))) {
    s = sAll;
    t.segment = anywhere;
  }
  // A jump of more than half a lap means the line was crossed: from 995 to 5 on a 1000 long lap
  // adds a lap, and progress goes from 995 to 1005. Reversing over the line takes the lap back.
  if (s - t.last < -0.5f * length) ++t.laps;
  if (s - t.last > 0.5f * length) --t.laps;
  t.last = s;
  return static_cast<float>(t.laps) * length + s;
}

void RacePosition::update() {
  RaceModeIGM* m = manager.get();
  if (!m) return;
  if (m->finishPlace() > 0) return showResult();
  resultShown_ = false;
  engine::GameObject* player = m->Player.get();
  if (!player || !preparePath()) {
    place_ = field_ = 0;
    return showPlace();
  }
  std::vector<const engine::GameObject*> cars{player};
  for (const auto& ref : m->AICar)
    if (const engine::GameObject* c = ref.get(); c && c->activeInHierarchy()) cars.push_back(c);
  // The list only grows, so the tracks of cars already racing keep their laps.
  if (tracks_.size() < cars.size()) tracks_.resize(cars.size());
  const float mine = progressOf(tracks_[0], *player);
  showLap(mine / std::max(path_.length(), 1e-3f));
  int ahead = 0;
  // Only strictly greater progress counts as ahead, so a tie goes to the player.
  for (size_t i = 1; i < cars.size(); ++i)
    if (progressOf(tracks_[i], *cars[i]) > mine) ++ahead;
  place_ = 1 + ahead;
  field_ = static_cast<int>(cars.size());
  showPlace();
}

void RacePosition::showPlace() {
  // The shown values start at -1, which no race produces, so the first call writes the text.
  if (place_ == shownPlace_ && field_ == shownField_) return;
  shownPlace_ = place_;
  shownField_ = field_;
  setText(readout.get(), field_ > 0 ? std::to_string(place_) + "/" + std::to_string(field_) : "-/-");
}

void RacePosition::showLap(float share) {
  auto* bar = lapBar ? lapBar->getComponent<engine::Image>() : nullptr;
  if (bar) bar->setFillAmount(std::isfinite(share) ? share : 0.0f);
}

void RacePosition::showResult() {
  const RaceModeIGM* m = manager.get();
  place_ = m->finishPlace();
  if (resultShown_) return;
  resultShown_ = true;
  showLap(1.0f);
  const std::string line = resultLine(place_, m->finishTime());
  setText(completeResult.get(), line);
  setText(failResult.get(), line);
  // The larger number is used as the field, so the place can never exceed it on screen.
  setText(readout.get(), std::to_string(place_) + "/" + std::to_string(std::max(field_, place_)));
}

}  // namespace game
