// The shipped city ridden by the driving bot for ten minutes of game time, over a few seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/track/CityBuilder.h"
#include "engine/vehicles/DrivingBot.h"
#include "game/modes/bike/FreeRideRider.h"
#include "game/modes/bike/GameManagerSceneDayBike.h"

namespace {

// What one ride yields. The two "longest" values are the worst unbroken stretches, measured in
// half-second steps, not totals.
struct Roam {
  double longestStuck = 0.0;      // seconds the bike stayed within a few metres
  double longestOffStreet = 0.0;  // seconds away from the asphalt
  int falls = 0;
  double metres = 0.0;
  long adAnnouncements = 0;
  int adRequests = 0;
};

// Rides one seeded game with the bot and samples it every half second. If the city or rider is
// missing it returns all zeros, which the distance check of the test then rejects as well.
Roam roam(std::uint64_t seed, double seconds) {
  aerotrack::HostOptions o;
  o.device.memoryMB = 4096;
  o.seed = seed;
  aerotrack::GameHost host(o);
  std::string err;
  EXPECT_TRUE(host.bootInto("Scene Day Bike", &err)) << err;
  host.frame();
  engine::World& w = host.world();
  auto* city = w.findObjectOfType<engine::CityBuilder>();
  auto* rider = w.findObjectOfType<game::FreeRideRider>();
  EXPECT_TRUE(city && rider);
  if (!city || !rider) return {};
  std::string why;
  EXPECT_TRUE(aerotrack::Autopilot::set(w, true, &why)) << why;
  Roam r;
  const double step = 0.5;
  std::deque<glm::vec3> window;  // the last 3 s of samples
  double stuck = 0.0, off = 0.0;
  glm::vec3 last = rider->transform().position();
  for (double t = 0.0; t < seconds; t += step) {
    host.advance(step);
    // The key is polled and put back to 0, so each request counts once; left at 1 it would be
    // counted again at every step.
    if (host.settings().getInt("LoadAdCallDB", 0) == 1) {
      ++r.adRequests;
      host.settings().setInt("LoadAdCallDB", 0);  // as the ad controller would
    }
    const glm::vec3 p = rider->transform().position();
    r.metres += glm::distance(p, last);
    last = p;
    window.push_back(p);
    if (window.size() > 6) window.pop_front();
    // Six samples span 2.5 s from first to last, so moving less than 3 m means under 1.2 m/s on
    // average. Until six samples exist the bike is never called still.
    const bool still = window.size() == 6 && glm::distance(window.front(), p) < 3.0f;
    stuck = still ? stuck + step : 0.0;
    // One sample on the street resets the count. Two in a row off it make 1.0, which the test
    // still allows; three make 1.5 and fail.
    off = city->onStreet(p) ? 0.0 : off + step;
    r.longestStuck = std::max(r.longestStuck, stuck);
    r.longestOffStreet = std::max(r.longestOffStreet, off);
  }
  r.falls = rider->falls;
  const auto& sent = host.analytics().sentThisRun();
  r.adAnnouncements = std::count(sent.begin(), sent.end(), std::string("Bike_Free_Mode_4_Minutes"));
  return r;
}

}  // namespace

// More than 4000 m in 600 s asks for an average above about 6.7 m/s, so a bot that only creeps
// along fails too. The checks do not stop the test, so every seed is ridden and reported.
TEST(CityRoam, TheBotRidesTenMinutesOnTheStreetsWithoutGettingStuck) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const Roam r = roam(seed, 600.0);
    EXPECT_LE(r.longestStuck, 3.0) << "seed " << seed;
    EXPECT_LE(r.longestOffStreet, 1.0) << "seed " << seed;
    EXPECT_EQ(r.falls, 0) << "seed " << seed;
    EXPECT_GT(r.metres, 4000.0) << "seed " << seed;
    EXPECT_EQ(r.adAnnouncements, 2) << "seed " << seed;  // at 240 s and 480 s
    EXPECT_EQ(r.adRequests, 2) << "seed " << seed;       // 3 s after each
  }
}
