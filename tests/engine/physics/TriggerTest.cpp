// Trigger volumes: one enter and one exit per pass, who is told, and callbacks that change the world.
#include "PhysicsFixture.h"

namespace physics_test {

class TriggerTest : public PhysicsTest {
 protected:
  // A gravity-free body moving along +z through a trigger slab at z = 10.
  struct Pass {
    // These point at objects owned by the world and dangle once the body or the gate is destroyed.
    RigidBody* body;
    Recorder* bodyLog;
    Recorder* triggerLog;
  };
  // Builds the gate and the car and sets the speed but runs no step, so callers can still move the
  // body before the first contact.
  Pass throughSlab(float speed, float slabDepth = 1.0f) {
    GameObject& gate = staticBox("FinishGate", {0, 0, 10}, {10, 10, slabDepth}, true);
    gate.setTag("finish");
    Recorder& triggerLog = gate.addComponent<Recorder>();
    RigidBody& rb = bodyBox("Car", {0, 0, 0});
    rb.gameObject().setTag("Player");
    rb.useGravity = false;
    Recorder& bodyLog = rb.gameObject().addComponent<Recorder>();
    rb.setVelocity({0, 0, speed});
    return {&rb, &bodyLog, &triggerLog};
  }
};

TEST_F(TriggerTest, PassingBodiesGetOneEnterAndOneExitWithTheVolumesTagAndName) {
  // From a walking pace to the cars' top speed (3050 on the km/h scale, about 847 m/s):
  // fast bodies cross the slab between two steps and must still be seen.
  for (float speed : {5.0f, 60.0f, 847.0f}) {
    SCOPED_TRACE(speed);
    // At 847 m/s one step covers about 17 m. The 4 m long car goes from ending at z = 2 to
    // starting at about z = 15, so it overlaps the slab at 9.75 to 10.25 in neither pose.
    Pass p = throughSlab(speed, 0.5f);
    // The time for 40 m plus half a second takes the body well past the gate at each speed: 8.5 s
    // at 5 m/s, about 0.55 s at 847.
    stepSeconds(40.0 / speed + 0.5);
    ASSERT_GT(p.body->position().z, 20.0f) << "the trigger must not stop the body";
    EXPECT_EQ(p.bodyLog->count("trigger-enter"), 1);
    EXPECT_EQ(p.bodyLog->count("trigger-exit"), 1);
    ASSERT_NE(p.bodyLog->first("trigger-enter"), nullptr);
    EXPECT_EQ(p.bodyLog->first("trigger-enter")->otherName, "FinishGate");
    EXPECT_EQ(p.bodyLog->first("trigger-enter")->otherTag, "finish");
    EXPECT_EQ(p.bodyLog->log.size(), 2u) << "no collision callbacks for triggers";
    // The volume is told about the body too.
    EXPECT_EQ(p.triggerLog->count("trigger-enter"), 1);
    EXPECT_EQ(p.triggerLog->count("trigger-exit"), 1);
    ASSERT_NE(p.triggerLog->first("trigger-enter"), nullptr);
    EXPECT_EQ(p.triggerLog->first("trigger-enter")->otherTag, "Player");
    EXPECT_EQ(p.triggerLog->first("trigger-enter")->otherBodyName, "Car");
    // The next speed builds a gate and a car with the same names at the same places, so both must
    // go first.
    world_.destroy(&p.body->gameObject());
    world_.destroy(world_.find("FinishGate"));
    step();
  }
}

TEST_F(TriggerTest, ExitComesOnlyWhenTheBodyLeaves) {
  // The slab is 10 deep and spans z = 5 to 15, so the 4 m long car fits wholly inside once it is
  // moved to z = 10.
  Pass p = throughSlab(0.0f, 10.0f);
  p.body->teleport({0, 0, 10}, glm::quat(1, 0, 0, 0));
  // Staying inside for 50 frames must not repeat the enter.
  step(50);
  EXPECT_EQ(p.bodyLog->count("trigger-enter"), 1);
  EXPECT_EQ(p.bodyLog->count("trigger-exit"), 0);
  // A respawn elsewhere is a leave.
  p.body->gameObject().transform().setPosition({0, 0, -50});
  // A single step has to be enough to notice that the overlap has ended.
  step();
  EXPECT_EQ(p.bodyLog->count("trigger-exit"), 1);
}

// The rock lies fully inside the zone, but neither object has a RigidBody, and a pair without any
// body is not reported.
TEST_F(TriggerTest, StaticCollidersInAStaticTriggerReportNothing) {
  GameObject& zone = staticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
  Recorder& log = zone.addComponent<Recorder>();
  staticBox("Rock", {0, 0, 0}, {1, 1, 1});
  step(5);
  EXPECT_TRUE(log.log.empty());
}

TEST_F(TriggerTest, KinematicBodiesAndTriggersOnAChildOfABodyAreReported) {
  // The trigger sits on a child of a kinematic body; the body's object is told as well.
  GameObject& car = world_.createObject("Car");
  auto& rb = car.addComponent<RigidBody>();
  rb.isKinematic = true;
  Recorder& carLog = car.addComponent<Recorder>();
  GameObject& sensor = world_.createObject("Sensor");
  sensor.setParent(&car);
  sensor.transform().setLocalPosition({0, 0, 3});
  auto& box = sensor.addComponent<BoxCollider>();
  box.isTrigger = true;
  Recorder& sensorLog = sensor.addComponent<Recorder>();
  // This volume is a trigger as well. Two triggers still report each other here because one of
  // them belongs to a body.
  GameObject& pickup = staticBox("Fuel", {0, 0, 8}, {1, 1, 1}, true);
  pickup.setTag("Fuel");
  step();
  // The sensor starts at z = 3 and the pickup at 7.5, so nothing may have been reported yet.
  EXPECT_TRUE(carLog.log.empty());
  for (int i = 0; i < 10; ++i) {
    // Moves half a unit per frame up to z = 5, which brings the sensor to z = 8, the middle of the
    // pickup. It ends inside, so one enter is expected.
    rb.movePosition({0, 0, 0.5f * float(i + 1)});
    step();
  }
  EXPECT_EQ(sensorLog.count("trigger-enter"), 1);
  EXPECT_EQ(carLog.count("trigger-enter"), 1);
  ASSERT_NE(carLog.first("trigger-enter"), nullptr);
  EXPECT_EQ(carLog.first("trigger-enter")->otherTag, "Fuel");
}

// One row of the table below: a change made to the world from inside the enter callback, and
// whether the pair still ends with an exit.
struct WorldChange {
  const char* name;
  // Runs while the event is still being delivered, so the objects passed in may be taken away
  // before the remaining receivers are called.
  std::function<void(World&, GameObject& pickup, GameObject& car)> change;
  bool exitExpected;  // the car still hears an exit
};

class TriggerCallbackChangeTest : public TriggerTest, public ::testing::WithParamInterface<WorldChange> {};

TEST_P(TriggerCallbackChangeTest, CallbacksMayChangeTheWorldAndPairsEndCleanly) {
  writeScene("Level", R"({"scene": "Level", "objects": []})");
  // Has to exist before stepping, because the LoadAnotherScene row asks for it from inside the
  // callback.
  writeScene("Empty", R"({"scene": "Empty", "objects": []})");
  ASSERT_TRUE(world_.loadSceneNow("Level"));
  GameObject& pickup = staticBox("Fuel", {0, 0, 0}, {2, 2, 2}, true);
  pickup.setTag("Fuel");
  RigidBody& rb = bodyBox("Car", {0, 0, -5}, {1, 1, 1}, 1.0f);
  rb.useGravity = false;
  // Counted here: a scene load takes the car and its recorders away.
  int enters = 0, exits = 0, laterEnters = 0;
  // Two recorders share the car: the first makes the change, the second shows that delivery
  // carries on after it.
  Recorder& first = rb.gameObject().addComponent<Recorder>();
  Recorder& later = rb.gameObject().addComponent<Recorder>();
  first.onEvent = [&](const std::string& kind, const Collision& c) {
    if (kind == "trigger-enter") {
      ++enters;
      // The other object in the car's event is the volume, so it is passed as the pickup.
      GetParam().change(world_, *c.other, rb.gameObject());
    }
    if (kind == "trigger-exit") ++exits;
  };
  later.onEvent = [&](const std::string& kind, const Collision&) { laterEnters += kind == "trigger-enter"; };
  rb.setVelocity({0, 0, 10});
  // The car's front has 3.5 to go at speed 10, so it enters after about 0.35 s. The 1.2 s run
  // would also carry it out the far side, so the count catches a second exit as well as a missing
  // one.
  step(60);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(laterEnters, 1) << "later receivers of the same event still get it";
  // Here a destroyed volume counts as gone, not left: the car lives on but hears no exit.
  EXPECT_EQ(exits, GetParam().exitExpected ? 1 : 0);
}

// The first two rows and the teleport leave both objects alive, so the pair ends with an exit.
// Destroying the volume or loading another scene removes an object of the pair, and no exit
// follows.
INSTANTIATE_TEST_SUITE_P(
    Changes, TriggerCallbackChangeTest,
    ::testing::Values(
        WorldChange{"DeactivateTheVolume", [](World&, GameObject& p, GameObject&) { p.setActive(false); }, true},
        WorldChange{"DisableTheVolumesCollider",
                    [](World&, GameObject& p, GameObject&) { p.getComponent<Collider>()->setEnabled(false); }, true},
        WorldChange{"DestroyTheVolume", [](World& w, GameObject& p, GameObject&) { w.destroy(&p); }, false},
        WorldChange{"TeleportTheCarAway",
                    [](World&, GameObject&, GameObject& car) { car.transform().setPosition({50, 0, 0}); }, true},
        WorldChange{"LoadAnotherScene",
                    [](World& w, GameObject&, GameObject&) { w.loadScene("Empty"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The car sits inside the volume and never moves, so both enters and the exit come from switching
// the volume off and on.
TEST_F(TriggerTest, AVolumeThatComesBackIsEnteredAgain) {
  GameObject& pickup = staticBox("Fuel", {0, 0, 0}, {2, 2, 2}, true);
  RigidBody& rb = bodyBox("Car", {0, 0, 0}, {1, 1, 1}, 1.0f);
  rb.useGravity = false;
  Recorder& log = rb.gameObject().addComponent<Recorder>();
  step(2);
  pickup.setActive(false);
  step(2);
  pickup.setActive(true);
  step(2);
  // The second visit is still going on when the test ends, hence two enters but only one exit.
  EXPECT_EQ(log.count("trigger-enter"), 2);
  EXPECT_EQ(log.count("trigger-exit"), 1);
}

}  // namespace physics_test
