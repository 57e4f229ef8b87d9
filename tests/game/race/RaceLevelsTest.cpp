// Every race circuit on its own: the opponents lap their lanes to the line in time, and the driving bot
// laps the player's path to it, first on the opening level.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/track/TrackBuilder.h"
#include "engine/vehicles/AIDriver.h"
#include "engine/vehicles/CarController.h"
#include "engine/vehicles/DrivingBot.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kLevels = 8;
constexpr double kLightsGoGreen = 10.5;  // the level timer runs from the scene's start

json readJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

json levelEntry(const json& scene, int n) {
  for (const json& o : scene["objects"])
    if (o["name"] == "Level" + std::to_string(n)) return o;
  return json();
}

// Drops the race components (the race controller's own types) from an object tree.
void stripRaceComponents(json& o) {
  static const char* const kRace[] = {"LevelDataRaceModeScript", "FinishLine"};
  if (o.contains("components")) {
    json kept = json::array();
    for (const json& c : o["components"])
      if (std::none_of(std::begin(kRace), std::end(kRace), [&](const char* t) { return c["type"] == t; }))
        kept.push_back(c);
    o["components"] = kept;
  }
  if (o.contains("children"))
    for (json& c : o["children"]) stripRaceComponents(c);
}

// The shipped content with one extra scene: circuit n alone, active, with its lanes and path.
class CircuitContent {
 public:
  explicit CircuitContent(int n) {
    const fs::path real = aerotrack::GameHost::defaultContentDir();
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir.path() / e.path().filename());
    const json scene = readJson(real / "scenes" / "SecondMode.json");
    level = levelEntry(scene, n);
    json entry = level;
    entry["active"] = true;
    stripRaceComponents(entry);
    json objects = json::array();
    for (const json& o : scene["objects"])
      if (o["name"] == "Sky" || o["name"] == "Sun" || o["name"] == "GroundCollider") objects.push_back(o);
    objects.push_back(entry);
    dir.write("scenes/Circuit.json", json{{"scene", "Circuit"}, {"objects", objects}}.dump());
  }
  const fs::path& path() const { return dir.path(); }
  json level;  // the level's entry in the race scene

 private:
  testing_support::TempDir dir;
};

// The race's opponent templates as the engine alone can build them: their base car and the top
// speed their AI driver is held to.
struct OpponentSpec {
  std::string base;
  float aiTopSpeed = 0.0f;
};
std::vector<OpponentSpec> raceOpponents() {
  std::vector<OpponentSpec> out;
  const fs::path dir = aerotrack::GameHost::defaultContentDir() / "templates" / "race";
  for (int i = 0; i < 8; ++i) {
    const json t = readJson(dir / ("RaceOpponent" + std::to_string(i) + ".json"));
    OpponentSpec o{t["object"]["template"].get<std::string>()};
    for (const json& c : t["object"]["components"])
      if (c["type"] == "AIDriver") o.aiTopSpeed = c["fields"].value("aiTopSpeed", 0.0f);
    out.push_back(o);
  }
  return out;
}

struct Racer {
  engine::GameObject* car = nullptr;
  double finishedAt = -1.0;
  float lastAhead = 0.0f;
};

class Circuit {
 public:
  explicit Circuit(int n) : content(n), host(options(content.path())) {
    std::string err;
    EXPECT_TRUE(host.bootInto("Circuit", &err)) << err;
    engine::PhysicsWorld::of(world())->ignoreLayerCollision(8, 10);
    const json& fields = content.level["components"][0]["fields"];
    timer = fields["LevelTimer"].get<double>();
    opponents = fields["totalAICars"].get<int>();
    levelName = content.level["name"].get<std::string>();
    line = world().findAnywhere(levelName + "/FinishLine");
  }

  static aerotrack::HostOptions options(const fs::path& content) {
    aerotrack::HostOptions o;
    o.contentDir = content;
    return o;
  }
  engine::World& world() { return host.world(); }
  engine::GameObject* object(const std::string& path) { return world().findAnywhere(levelName + "/" + path); }

  engine::GameObject* spawn(const std::string& templ, const std::string& slot) {
    engine::GameObject* at = object("Grid/" + slot);
    EXPECT_NE(at, nullptr) << slot;
    return world().instantiate(templ, at->transform().position(), at->transform().rotation());
  }
  // Opponent i drives the template at `templ` along route i; the player car is driven by the bot.
  void startRace(const std::vector<OpponentSpec>& opponentTemplates, const std::string& playerTemplate) {
    for (int i = 0; i < opponents; ++i) {
      const OpponentSpec& spec = opponentTemplates[static_cast<size_t>(i)];
      engine::GameObject* car = spawn(spec.base, "Slot" + std::to_string(i + 1));
      car->getComponent<engine::AIDriver>()->SetAIRoute(object("Routes/Route" + std::to_string(i)));
      car->getComponent<engine::AIDriver>()->SetAITopSpeed(spec.aiTopSpeed);
      racers.push_back({car});
    }
    if (!playerTemplate.empty()) {
      engine::GameObject* car = spawn(playerTemplate, "Slot0");
      auto& bot = car->addComponent<engine::DrivingBot>();
      bot.setPathFrom(object("BotPath"));
      player = racers.size();
      racers.push_back({car});
    }
    for (Racer& r : racers) r.lastAhead = ahead(r.car);
  }

  // Metres of a car beyond the line along the start straight.
  float ahead(engine::GameObject* car) const {
    const glm::vec3 d = car->transform().position() - line->transform().position();
    return glm::dot(d, line->transform().forward());
  }
  bool onTheLine(engine::GameObject* car) const {
    const glm::vec3 d = car->transform().position() - line->transform().position();
    return std::abs(glm::dot(d, line->transform().right())) < 13.0f && std::abs(d.y) < 4.0f;
  }

  // Runs until every car has crossed the line or the time is up.
  void race(double seconds) {
    host.advanceUntil(
        [&] {
          bool all = true;
          for (Racer& r : racers) {
            const float a = ahead(r.car);
            if (r.finishedAt < 0 && r.lastAhead < 0.0f && a >= 0.0f && onTheLine(r.car))
              r.finishedAt = world().time().time;
            r.lastAhead = a;
            all = all && r.finishedAt >= 0;
          }
          return all;
        },
        seconds);
  }

  CircuitContent content;
  aerotrack::GameHost host;
  double timer = 0;
  int opponents = 0;
  std::string levelName;
  engine::GameObject* line = nullptr;
  std::vector<Racer> racers;
  size_t player = static_cast<size_t>(-1);
};

}  // namespace

class EveryCircuit : public ::testing::TestWithParam<int> {};

// The level timer runs from the scene's start; the cars are held until the lights go green.
TEST_P(EveryCircuit, OpponentsAndTheBotLapToTheLineBeforeTheTimerRunsOut) {
  Circuit c(GetParam());
  ASSERT_NE(c.line, nullptr);
  c.startRace(raceOpponents(), "vehicles/Vehicle0");
  c.race(c.timer);
  const double limit = c.timer - kLightsGoGreen;
  double best = 1e9;
  for (size_t i = 0; i < c.racers.size(); ++i) {
    const Racer& r = c.racers[i];
    const std::string who = i == c.player ? "the bot" : "opponent " + std::to_string(i);
    const glm::vec3 at = r.car->transform().position();
    EXPECT_GE(r.finishedAt, 0.0) << who << " did not finish; it is at " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_LT(r.finishedAt, limit) << who;
    if (i != c.player && r.finishedAt >= 0.0) best = std::min(best, r.finishedAt);
  }
  const double bot = c.racers[c.player].finishedAt;
  // The opening levels are there to be won; later ones are a race.
  if (GetParam() <= 2) {
    EXPECT_LT(bot + 2.0, best) << "the bot does not win the opening level clearly";
  }
  EXPECT_LT(std::abs(best - bot), 10.0) << "the bot " << bot << " s, the best opponent " << best << " s: no race";
}

INSTANTIATE_TEST_SUITE_P(Race, EveryCircuit, ::testing::Range(1, kLevels + 1));
