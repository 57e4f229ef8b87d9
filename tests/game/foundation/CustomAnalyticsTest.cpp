// The analytics facade: underscored names, the log echo, and the first-attempt rules.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/SettingsStore.h"
#include "game/foundation/CustomAnalytics.h"

using namespace game;

namespace {

// Gives each test a fresh world with its own analytics client and settings store. The tests keep
// shared pointers to both, so they can read back directly what the facade did through the world.
class CustomAnalyticsTest : public ::testing::Test {
 protected:
  engine::World world{engine::WorldConfig{"", 1}};
  std::shared_ptr<engine::AnalyticsClient> client = std::make_shared<engine::AnalyticsClient>("", "test");
  std::shared_ptr<engine::SettingsStore> store = std::make_shared<engine::SettingsStore>();
  void SetUp() override {
    engine::Log::setup("", false);
    world.setService(client);
    world.setService(store);
  }
};

}  // namespace

// Blanks are replaced one for one and not collapsed: the two blanks in "a  b c" give "a__b_c". The
// log line carries the converted name too.
TEST_F(CustomAnalyticsTest, BlanksBecomeUnderscoresInTheEventAndTheLogLine) {
  CustomAnalytics::eventMessage(world, "Multiplayer start");
  CustomAnalytics::eventMessage(world, "a  b c");
  EXPECT_EQ(client->sentThisRun(), (std::vector<std::string>{"Multiplayer_start", "a__b_c"}));
  EXPECT_TRUE(engine::Log::contains("Analytics: Multiplayer_start"));
}

// The bare world has no services set, so the fixture's client is out of its reach; the log belongs
// to the process and still gets the line.
TEST_F(CustomAnalyticsTest, WithoutAClientTheLineIsStillLogged) {
  engine::World bare{engine::WorldConfig{"", 1}};
  CustomAnalytics::eventMessage(bare, "stunt1_start");
  EXPECT_TRUE(engine::Log::contains("Analytics: stunt1_start"));
}

// The first call finds the marker at 0, sends both events and sets it to 1. The second call and
// the bike call find 1 and send just their overall event, which makes four in all.
TEST_F(CustomAnalyticsTest, AClearSendsTheFirstAttemptEventOnlyOncePerMarker) {
  for (int i = 0; i < 2; ++i)
    CustomAnalytics::sendClear(world, "FirstAttempt3", "stunt3_clear_1stattempt", "stunt3_clear_overall");
  // A bike clear of the same number shares the marker.
  CustomAnalytics::sendClear(world, "FirstAttempt3", "Bike3_clear_1stattempt", "Bike3_clear_overall");
  EXPECT_EQ(client->sentThisRun(), (std::vector<std::string>{"stunt3_clear_1stattempt", "stunt3_clear_overall",
                                                             "stunt3_clear_overall", "Bike3_clear_overall"}));
  EXPECT_EQ(store->getInt("FirstAttempt3", 0), 1);
}

// Unlike sendClear(), each call sends exactly one event: the first-attempt one while the marker is
// 0, the overall one after that.
TEST_F(CustomAnalyticsTest, ADerbyFailureSendsEitherTheFirstOrTheOverallEvent) {
  for (int i = 0; i < 2; ++i)
    CustomAnalytics::sendFirstOrOverall(world, "FirstAttempt2", "derby2_fail_1stattempt", "derby2_fail_overall");
  EXPECT_EQ(client->sentThisRun(), (std::vector<std::string>{"derby2_fail_1stattempt", "derby2_fail_overall"}));
}

// Checks both sides of the limit: 950 is not above 950, but 951 is. The world holds the same
// device object, so the changed value counts at the next call.
TEST_F(CustomAnalyticsTest, MemoryTiersAreStrictlyAbove) {
  auto device = std::make_shared<engine::DeviceProfile>();
  world.setService(device);
  device->memoryMB = 950;
  EXPECT_FALSE(CustomAnalytics::memoryAbove(world, 950));
  device->memoryMB = 951;
  EXPECT_TRUE(CustomAnalytics::memoryAbove(world, 950));
}
