// The shipped city scene: its size and parts, no goal or timer, and a fall off its edge put right.
#include <gtest/gtest.h>

#include <string>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/track/CityBuilder.h"
#include "engine/vehicles/BikeFollowCamera.h"
#include "game/modes/bike/FreeRideRider.h"
#include "game/modes/bike/GameManagerSceneDayBike.h"

namespace {

// Each test gets a fresh fixture and so boots its own city; a fall or a long ride in one cannot
// affect another.
class City : public ::testing::Test {
 protected:
  aerotrack::GameHost host{[] {
    aerotrack::HostOptions o;
    o.device.memoryMB = 4096;
    return o;
  }()};
  engine::CityBuilder* city = nullptr;
  game::FreeRideRider* rider = nullptr;

  // A failed ASSERT here keeps the test body from running, which is why the tests use city and
  // rider without checking them.
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(host.bootInto("Scene Day Bike", &err)) << err;
    host.frame();
    city = host.world().findObjectOfType<engine::CityBuilder>();
    rider = host.world().findObjectOfType<game::FreeRideRider>();
    ASSERT_TRUE(city && rider);
  }
};

}  // namespace

TEST_F(City, IsAtLeastAKilometreAcrossWithParksAPlazaAndRampsAndTheBikeOnAStreet) {
  const engine::CityLayout& l = city->layout();
  EXPECT_GE(l.extent().x, 1000.0f);
  EXPECT_GE(l.extent().y, 1000.0f);
  EXPECT_GE(l.parkBlocks(), 1);
  EXPECT_GE(l.rampCount(), 4);
  EXPECT_GT(l.buildings(), 300);
  EXPECT_NE(host.world().findAnywhere("City/City_Paving"), nullptr);
  EXPECT_TRUE(city->onStreet(rider->transform().position()));
  EXPECT_EQ(rider->gameObject().tag(), "Player");
}

// The rider is left alone for 30 s of game time, and the same scene must still be active
// afterwards.
TEST_F(City, HasNoGoalNoTimerAndNoEnd) {
  EXPECT_TRUE(host.world().findAllWithTag("finish").empty());
  EXPECT_EQ(host.world().findAnywhere("TimeShow"), nullptr);
  host.advance(30.0);
  EXPECT_EQ(host.world().activeScene()->name(), "Scene Day Bike");
}

TEST_F(City, AFallOffTheEdgePutsTheRiderBackOnTheNearestStreetAtRest) {
  // Half the extent is the distance from the centre to an edge, with the city taken as centred on
  // the origin.
  const glm::vec2 half = 0.5f * city->layout().extent();
  auto* body = rider->gameObject().getComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  // Beyond the grass at the east edge, near the street along z at the edge, rolling outward.
  const glm::vec3 off(half.x + city->margin + 20.0f, 2.0f, 100.0f);
  body->teleport(off, rider->transform().rotation());
  // Set after the teleport, so the bike leaves the new place at 12 m/s, away from the city.
  body->setVelocity({12.0f, 0.0f, 0.0f});
  host.advance(3.0);
  // Exactly one: being put back must not lead to a second fall within the 3 s.
  EXPECT_EQ(rider->falls, 1);
  const glm::vec3 at = rider->transform().position();
  EXPECT_TRUE(city->onStreet(at)) << at.x << ", " << at.z;
  // Compared with the street nearest to the place where the fall began. Only x is checked, so the
  // position along z is left open.
  EXPECT_NEAR(at.x, city->nearestStreet(off).position.x, 2.0f);
  EXPECT_GT(at.y, -0.5f);
  // Allows a little movement from settling, yet stays well below the 12 m/s given above.
  EXPECT_LT(glm::length(body->velocity()), 3.0f);
  auto* cam = host.world().findObjectOfType<engine::BikeFollowCamera>();
  ASSERT_NE(cam, nullptr);
  // The camera has to come back with the rider instead of staying out beyond the edge.
  EXPECT_LT(glm::distance(cam->transform().position(), at), 15.0f);
}
