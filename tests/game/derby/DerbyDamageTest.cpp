// Derby damage: the opponents' rams, pushes and wrecks, the player's hits and pickups, the breakable box.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/modes/derby/BoxExplosion.h"
#include "tests/game/derby/DerbyTestHost.h"

using derby_test::DerbyHost;

namespace {

// Runs sustained-contact steps until the health drops; returns the steps taken.
int stepsToNextTick(game::aiDerbyScript& s, const engine::Collision& c, int limit = 1000) {
  // Steps are counted by calling the handler directly, without advancing the world, so each call
  // stands for one 0.02 s physics step. A destroyed car ends the count too, because a push at zero
  // health destroys without changing Health. If nothing happens within the limit the result is -1;
  // 1000 steps are 20 s, far more than the longest wait of about 4.9 s.
  const int before = s.Health;
  for (int n = 1; n <= limit; ++n) {
    s.onCollisionStay(c);
    if (s.Health != before || s.vehicleDestroyed) return n;
  }
  return -1;
}

size_t named(engine::World& w, const std::string& name) {
  size_t n = 0;
  w.forEachObject([&](engine::GameObject& o) { n += o.name() == name; });
  return n;
}

}  // namespace

// At speed 6.0 a ram costs nothing and at 6.5 it costs 10 health. The speed does not matter for
// the chase: even the harmless ram sends the chaser back to its route.
TEST(DerbyOpponent, SlowRamsDoNothingButSendTheChaserBack) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(2);
  // Forced into the chase, so that the change of mode after the ram can be seen.
  h.driver(0).SetAIMode(engine::AIMode::ChaseTarget);
  game::aiDerbyScript& s = h.opponent(0);
  s.onCollisionEnter(DerbyHost::contact(h.player(), 6.0f));
  EXPECT_EQ(s.Health, 100);
  EXPECT_EQ(h.driver(0).mode, engine::AIMode::FollowWaypoints);
  // The chaser rammed the player: another one is drawn 2 s later.
  h.advance(2.1);
  EXPECT_TRUE(h.driver(0).mode == engine::AIMode::ChaseTarget || h.driver(1).mode == engine::AIMode::ChaseTarget);
  s.onCollisionEnter(DerbyHost::contact(h.player(), 6.5f));
  EXPECT_EQ(s.Health, 90);
  EXPECT_FLOAT_EQ(s.healthImage->fillAmount, 0.9f);
  (void)m;
}

TEST(DerbyOpponent, OnlyThePlayersBodyDamagesWhenAContactBegins) {
  DerbyHost h;
  h.start(1);
  game::aiDerbyScript& s = h.opponent(0);
  // A child of the player's car, so the contact reaches the car's body through an object that is
  // not the car itself. At 20 the speed is well above what a ram needs, so only the choice of
  // object can keep the health at 100.
  engine::GameObject& bumper = h.world().createObject("Bumper");
  bumper.setParent(&h.player());
  s.onCollisionEnter(DerbyHost::contact(bumper, 20.0f, &h.player()));
  EXPECT_EQ(s.Health, 100);
  // Another body tagged something else is no player contact at all.
  engine::GameObject& stranger = h.world().createObject("Player crate");
  // Its name begins with "Player", so matching on part of the name would let it through.
  s.onCollisionEnter(DerbyHost::contact(stranger, 20.0f));
  EXPECT_EQ(s.Health, 100);
  // But the bumper's push counts for the sustained-contact ticks.
  EXPECT_NEAR(stepsToNextTick(s, DerbyHost::contact(bumper, 0.5f, &h.player())), 145, 1);
  EXPECT_EQ(s.Health, 90);
}

// The first wait and the one after a tick are both 2.9 / 0.02 = 145 steps. Once the contact has
// ended, the next one has to last 4.9 / 0.02 = 245 steps. The tolerance of one step allows for
// rounding as the small steps add up.
TEST(DerbyOpponent, SustainedContactTicksAfterAbout2Point9AndThen4Point9Seconds) {
  DerbyHost h;
  h.start(1);
  game::aiDerbyScript& s = h.opponent(0);
  const engine::Collision c = DerbyHost::contact(h.player(), 0.5f);
  EXPECT_NEAR(stepsToNextTick(s, c), 145, 1);  // (3 − 0.1) s of 0.02 s steps
  EXPECT_TRUE(s.PlayerHitting);
  EXPECT_NEAR(stepsToNextTick(s, c), 145, 1);  // the next one 3 s on
  s.onCollisionExit(c);
  EXPECT_NEAR(stepsToNextTick(s, c), 245, 1);  // a new contact: (5 − 0.1) s
  // Standing still against the car does nothing.
  const int before = s.Health;
  // 200 steps are more than the 145 after which a moving contact would have ticked again.
  for (int n = 0; n < 200; ++n) s.onCollisionStay(DerbyHost::contact(h.player(), 0.0f));
  EXPECT_EQ(s.Health, before);
  // PlayerHitting lasts 3 s after the contact ends.
  s.onCollisionExit(c);
  h.advance(2.9);
  EXPECT_TRUE(s.PlayerHitting);
  h.advance(0.2);
  EXPECT_FALSE(s.PlayerHitting);
}

TEST(DerbyOpponent, SmokesThenBurnsAndIsDestroyedOnlyByTheNextContactAtZero) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(2);
  game::aiDerbyScript& s = h.opponent(0);
  engine::GameObject& car = h.car(0);
  const engine::Collision ram = DerbyHost::contact(h.player(), 10.0f);
  // Each ram takes 10, so health goes from 100 to 0 in ten hits. Smoke shows at 40 and 30, and
  // fire replaces it at 20, 10 and 0.
  for (int hit = 1; hit <= 10; ++hit) {
    s.onCollisionEnter(ram);
    EXPECT_EQ(s.Health, 100 - 10 * hit);
    EXPECT_EQ(s.Smoke->activeSelf(), s.Health > 20 && s.Health <= 40) << s.Health;
    EXPECT_EQ(s.fireSmoke->activeSelf(), s.Health <= 20) << s.Health;
  }
  EXPECT_FALSE(s.vehicleDestroyed);  // 0 health still drives
  EXPECT_EQ(m.AICar.size(), 2u);
  // 0.5 is far below the speed a ram normally needs, but at zero health the speed is no longer
  // checked.
  s.onCollisionEnter(DerbyHost::contact(h.player(), 0.5f));  // any speed now
  EXPECT_TRUE(s.vehicleDestroyed);
  // Losing the tag keeps the wreck out of searches for "opponent" while it is still lying there.
  EXPECT_EQ(car.tag(), "Untagged");
  EXPECT_FALSE(car.getComponent<engine::CarController>()->enabled());
  for (engine::GameObject* w : car.getComponent<engine::CarController>()->wheelColliderObjects())
    EXPECT_FALSE(w->activeSelf());
  EXPECT_TRUE(s.SmokeBlast->activeSelf());
  EXPECT_FALSE(s.Smoke->activeSelf());
  // Each wheel model gets its own body and collider, so that physics can move it apart from the
  // car.
  for (auto& wheel : s.wheelModels) {
    EXPECT_NE(wheel->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_NE(wheel->getComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(wheel->parent(), &car);  // a ram's wheels fall off but stay with the wreck
  }
  // The car leaves the list at the moment it is destroyed, not when the wreck is removed 5 s
  // later.
  EXPECT_EQ(m.AICar.size(), 1u);
  EXPECT_EQ(m.CarsLeftText->text, "1");
  // Destroyed once: another contact counts nothing.
  s.onCollisionEnter(ram);
  EXPECT_EQ(m.AICar.size(), 1u);
  // The reference does not keep the car alive; it turns false when the object is removed.
  const engine::Ref<engine::GameObject> wreck = car.ref();
  h.advance(4.9);
  EXPECT_TRUE(wreck);
  h.advance(0.2);
  EXPECT_FALSE(wreck);
}

// Differs from a ram in where the wheels end up: here they have no parent, so removing the wreck
// does not take them along.
TEST(DerbyOpponent, APushAtZeroDestroysAndTheWheelsLeaveTheWreck) {
  DerbyHost h;
  h.start(1);
  game::aiDerbyScript& s = h.opponent(0);
  const engine::Ref<engine::GameObject> wreck = h.car(0).ref();
  s.Health = 0;
  EXPECT_GT(stepsToNextTick(s, DerbyHost::contact(h.player(), 0.5f)), 0);
  EXPECT_TRUE(s.vehicleDestroyed);
  // Copied out first, because s is a component of the car and goes away with the wreck.
  std::vector<engine::Ref<engine::GameObject>> wheels(s.wheelModels.begin(), s.wheelModels.end());
  for (auto& wheel : wheels) EXPECT_EQ(wheel->parent(), nullptr);
  h.advance(5.2);
  EXPECT_FALSE(wreck);
  for (auto& wheel : wheels) EXPECT_TRUE(wheel) << "loose wheels outlive the wreck";
}

// Once the level has ended, onCollisionEnter ignores even a ram at 30, but sustained contact still
// works. Since this is the last car, destroying it brings up the complete panel although
// MissionFail() was called before.
TEST(DerbyOpponent, AfterTheLevelEndedRamsDoNothingButPushesStillDestroyAndWin) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  m.MissionFail();
  game::aiDerbyScript& s = h.opponent(0);
  s.Health = 0;
  s.onCollisionEnter(DerbyHost::contact(h.player(), 30.0f));
  EXPECT_FALSE(s.vehicleDestroyed);
  EXPECT_GT(stepsToNextTick(s, DerbyHost::contact(h.player(), 0.5f)), 0);
  EXPECT_TRUE(s.vehicleDestroyed);
  h.advance(3.1);
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
}

TEST(DerbyOpponent, AFallAloneGoesBackToTheRouteAndAPushOutDestroysOnce) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(2);
  h.countDown();
  game::aiDerbyScript& s = h.opponent(0);
  engine::GameObject& fall = *h.world().find("Arena2/FallZone");
  // Read before the fall, because this is the point the car is put back on.
  engine::GameObject* waypoint = h.driver(0).currentWaypoint();
  ASSERT_NE(waypoint, nullptr);
  h.body(h.car(0)).setVelocity({3, 0, 3});
  engine::Collision enter = DerbyHost::contact(fall, 0.0f);
  // A trigger event carries no contact points, so the ones filled in by the helper are removed.
  enter.contacts.clear();
  // PlayerHitting is false here, so the fall counts as the car's own: it is moved to its waypoint
  // and stopped.
  s.onTriggerEnter(enter);
  EXPECT_NEAR(glm::distance(h.car(0).transform().position(), waypoint->transform().position()), 0.0f, 0.01f);
  EXPECT_NEAR(glm::length(h.body(h.car(0)).velocity()), 0.0f, 0.01f);
  EXPECT_FALSE(s.vehicleDestroyed);
  s.onTriggerExit(enter);
  // Leaving the zone also lowers the top speed, which is 40 when this level starts.
  EXPECT_FLOAT_EQ(h.driver(0).aiTopSpeed, 20.0f);
  EXPECT_EQ(h.driver(0).mode, engine::AIMode::FollowWaypoints);
  // Pushed out while the player touches it: destroyed, no loose wheels; a second fall counts nothing.
  s.PlayerHitting = true;
  s.onTriggerEnter(enter);
  EXPECT_TRUE(s.vehicleDestroyed);
  // Unlike a ram or a push at zero health, a fall gives the wheels no bodies of their own.
  EXPECT_EQ(s.wheelModels[0]->getComponent<engine::RigidBody>(), nullptr);
  EXPECT_EQ(m.AICar.size(), 1u);
  s.onTriggerEnter(enter);
  EXPECT_EQ(m.AICar.size(), 1u);
  EXPECT_FALSE(m.GameFinished);
}

TEST(DerbyOpponent, EveryCarDestroyedInTheSameStepWinsOnce) {
  DerbyHost h;
  h.settings().setInt("TotalPoints", 0);
  game::DerbyModeIGM& m = h.start(3);
  h.countDown();
  // Collected before the first hit, because every destroyed car leaves AICar and shifts the
  // indexes of the others.
  std::vector<game::aiDerbyScript*> all;
  for (int i = 0; i < 3; ++i) all.push_back(&h.opponent(i));
  for (auto* s : all) {
    s->Health = 0;
    s->onCollisionEnter(DerbyHost::contact(h.player(), 10.0f));
  }
  EXPECT_TRUE(m.AICar.empty());
  h.advance(5.5);  // the wrecks go, the panel comes
  EXPECT_TRUE(h.showing(m.MissionCompletePanel));
  // Three cars gone in one step still pay 100 once, not 300.
  EXPECT_EQ(h.key("TotalPoints"), 100);
  EXPECT_EQ(h.timesSent("derby3_clear_overall"), 1);
  EXPECT_TRUE(h.world().findAllWithTag("opponent").empty());
}

// Hits count from somewhere above 2.0, and 2.5 is enough for 10 health. The bar stays white at 90,
// 80 and 70, is yellow at 60 and 50, and red from 40 down. The tenth hit leaves 0 with the car
// still whole; it takes one more to wreck it, and Health then stays at 0.
TEST(DerbyPlayer, TenHitsEmptyTheBarAndTheEleventhDestroys) {
  DerbyHost h;
  game::DerbyModeIGM& m = h.start(1);
  game::PlayerDerbyScript& p = h.playerScript();
  engine::GameObject& rival = h.car(0);
  p.onCollisionEnter(DerbyHost::contact(rival, 2.0f));
  EXPECT_EQ(p.Health, 100);
  EXPECT_FALSE(h.showing(m.CrackPanel));
  const glm::vec4 yellow(1.0f, 0.92f, 0.016f, 1.0f);
  for (int hit = 1; hit <= 10; ++hit) {
    p.onCollisionEnter(DerbyHost::contact(rival, 2.5f));
    EXPECT_EQ(p.Health, 100 - 10 * hit);
    EXPECT_FLOAT_EQ(m.HealthImage->fillAmount, static_cast<float>(p.Health) / 100.0f);
    if (p.Health <= 40)
      EXPECT_EQ(m.HealthImage->color, game::LevelController::kRed) << p.Health;
    else if (p.Health <= 60)
      EXPECT_EQ(m.HealthImage->color, yellow) << p.Health;
    else
      EXPECT_EQ(m.HealthImage->color, glm::vec4(1.0f)) << p.Health;
    EXPECT_EQ(p.Smoke->activeSelf(), p.Health > 20 && p.Health <= 40);
    EXPECT_EQ(p.fireSmoke->activeSelf(), p.Health <= 20);
  }
  EXPECT_TRUE(h.showing(m.CrackPanel));
  EXPECT_FALSE(p.vehicleDestroyed);
  p.onCollisionEnter(DerbyHost::contact(rival, 3.0f));
  EXPECT_TRUE(p.vehicleDestroyed);
  EXPECT_EQ(p.Health, 0);
  EXPECT_EQ(h.player().tag(), "Untagged");
  EXPECT_FALSE(h.player().getComponent<engine::CarController>()->enabled());
  EXPECT_TRUE(p.SmokeBlast->activeSelf());
  EXPECT_NE(p.wheelModels[2]->getComponent<engine::RigidBody>(), nullptr);
  EXPECT_TRUE(m.GameFinished);
  EXPECT_EQ(m.StartRaceText->text, "Vehicle Destroyed");
  h.advance(1.6);
  EXPECT_TRUE(h.showing(m.MissionFailPanel));
  // Taken while the car still exists, to see it disappear: 1.6 + 8.5 = 10.1 s after the last hit
  // it must be gone.
  const engine::Ref<engine::GameObject> wreck = m.Player;
  h.advance(8.5);
  EXPECT_FALSE(wreck);
}

// For an opponent the tag alone is not enough: the crate carries it but has the wrong name and
// does no harm. The saw needs only its "destructor" tag, and at zero health it wrecks the car just
// as an opponent would.
TEST(DerbyPlayer, OnlyNamedOpponentsAndDestructorsHurt) {
  DerbyHost h;
  h.start(1);
  game::PlayerDerbyScript& p = h.playerScript();
  engine::GameObject& decoy = h.world().createObject("Crate");
  decoy.setTag("opponent");
  p.onCollisionEnter(DerbyHost::contact(decoy, 9.0f));
  EXPECT_EQ(p.Health, 100);
  engine::GameObject& saw = h.world().createObject("Saw");
  saw.setTag("destructor");
  p.onCollisionEnter(DerbyHost::contact(saw, 9.0f));
  EXPECT_EQ(p.Health, 90);
  p.Health = 0;
  p.onCollisionEnter(DerbyHost::contact(saw, 9.0f));
  EXPECT_TRUE(p.vehicleDestroyed);
}

// A pickup adds 40 and stops at 100, so 80 becomes 100 and not 120. Health below zero is not
// lifted to 0 first: -30 becomes 10, which still burns. Smoke and fire then follow the new value:
// 40 smokes, 55 shows neither.
TEST(DerbyPlayer, PickupsRepairByFortyUpToAHundred) {
  struct Case {
    int before, after;
    const char* colour;
    bool smoke, fire;
  };
  const Case cases[] = {{80, 100, "green", false, false},
                        {0, 40, "red", true, false},
                        {15, 55, "yellow", false, false},
                        {-30, 10, "red", false, true}};
  for (const Case& c : cases) {
    DerbyHost h;
    game::DerbyModeIGM& m = h.start(1);
    game::PlayerDerbyScript& p = h.playerScript();
    p.Health = c.before;
    // Both effects are switched on beforehand, so that the pickup also has to turn off the one
    // that no longer fits.
    p.Smoke->setActive(true);
    p.fireSmoke->setActive(true);
    // Placed far below the ground so that no car drives into it, and the direct call is its only
    // touch.
    engine::GameObject* pickup = h.world().instantiate("derby/TestPickup", {0, -20, 0});
    engine::Collision touch = DerbyHost::contact(*pickup, 0.0f);
    touch.contacts.clear();
    p.onTriggerEnter(touch);
    EXPECT_EQ(p.Health, c.after) << c.before;
    EXPECT_FALSE(pickup->activeSelf());
    // Any colour that is neither of the two constants is reported as yellow.
    const std::string colour = m.HealthImage->color == game::LevelController::kRed     ? "red"
                               : m.HealthImage->color == game::LevelController::kGreen ? "green"
                                                                                       : "yellow";
    EXPECT_EQ(colour, c.colour) << c.before;
    EXPECT_EQ(p.Smoke->activeSelf(), c.smoke) << c.before;
    EXPECT_EQ(p.fireSmoke->activeSelf(), c.fire) << c.before;
    // The next pickup is on its way.
    h.advance(4.1);
    // The taken pickup no longer counts, so the single one found is the new one.
    EXPECT_EQ(h.world().findAllWithTag("life").size(), 1u) << c.before;
  }
}

// Each burst leaves its own set of pieces for 2 s. With bursts at 0 s and 1 s there are two sets
// at first, one at 2.1 s and none at 3.1 s. The box itself stays active, which is what lets it
// burst again.
TEST(DerbyBox, BurstsEveryTimeThePlayerDrivesInAndClearsItsPieces) {
  DerbyHost h;
  h.start(1);
  engine::GameObject& box = h.world().createObject("Box");
  box.transform().setPosition({derby_test::arenaX(1), 1.0f, 10.0f});
  box.transform().setLocalScale({3.0f, 3.0f, 3.0f});
  auto& burst = box.addComponent<game::BoxExplosion>();
  burst.ShatterBox.name = "derby/TestShatter";
  engine::Collision enter = DerbyHost::contact(h.player(), 5.0f);
  enter.contacts.clear();
  burst.onTriggerEnter(enter);
  h.advance(1.0);
  burst.onTriggerEnter(enter);
  EXPECT_EQ(named(h.world(), "TestShatter"), 2u);
  EXPECT_TRUE(box.activeSelf());
  h.advance(1.1);
  EXPECT_EQ(named(h.world(), "TestShatter"), 1u);
  h.advance(1.0);
  EXPECT_EQ(named(h.world(), "TestShatter"), 0u);
  // An opponent driving in bursts nothing.
  engine::Collision rival = DerbyHost::contact(h.car(0), 5.0f);
  burst.onTriggerEnter(rival);
  EXPECT_EQ(named(h.world(), "TestShatter"), 0u);
}
