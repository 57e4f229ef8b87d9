// The showroom vehicle stands on its stage instead of falling through the floor of the menu.
#include <gtest/gtest.h>

#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"

TEST(ShowroomStageTest, TheShowcaseVehicleRestsOnTheStage) {
  aerotrack::GameHost host(aerotrack::HostOptions{});
  std::string err;
  ASSERT_TRUE(host.bootInto("MainMenu", &err)) << err;
  host.advance(4.0);
  engine::GameObject* car = host.world().findWithTag("Player");
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->transform().position().y, 0.2f);
  EXPECT_LT(car->transform().position().y, 1.0f);
}
