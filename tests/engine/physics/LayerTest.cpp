// The layer collision matrix: ignoring a pair of layers, undoing it, and keeping it across scene loads.
#include "PhysicsFixture.h"

namespace physics_test {

class LayerTest : public PhysicsTest {
 protected:
  // Two cars on layers 8 and 10 driving into each other along z; returns whether they met.
  bool carsMeet(float speed = 10.0f) {
    // The cars are built anew on each call and destroyed at the end, so a test can call this
    // before and after changing the matrix without leftovers from the last run.
    RigidBody& a = bodyBox("CarA", {0, 0, -5});
    RigidBody& b = bodyBox("CarB", {0, 0, 5});
    a.gameObject().setLayer(8);
    b.gameObject().setLayer(10);
    a.useGravity = b.useGravity = false;
    Recorder& log = a.gameObject().addComponent<Recorder>();
    a.setVelocity({0, 0, speed});
    b.setVelocity({0, 0, -speed});
    // Time enough to cover 20 units: at speed 10 that is 2.1 s, in which an unhindered CarA would
    // go from z = −5 to 16.
    stepSeconds(20.0 / speed + 0.1);
    const bool met = log.count("enter") > 0;
    // CarA can get beyond z = 0 only by driving through CarB. This catches a matrix that silences
    // the reports but still blocks the cars, or the reverse.
    EXPECT_EQ(met, a.position().z < 0.0f) << "passing through and reporting nothing go together";
    world_.destroy(&a.gameObject());
    world_.destroy(&b.gameObject());
    step();
    return met;
  }
};

TEST_F(LayerTest, Layers8And10IgnoreEachOtherWhenToldAndCollideAgainWhenTold) {
  EXPECT_TRUE(carsMeet());
  physics_->ignoreLayerCollision(8, 10);
  // A pair has no order: set as (8, 10), it must read the same as (10, 8).
  EXPECT_TRUE(physics_->layersIgnored(8, 10));
  EXPECT_TRUE(physics_->layersIgnored(10, 8));
  EXPECT_FALSE(carsMeet());

  physics_->ignoreLayerCollision(8, 10, false);
  EXPECT_FALSE(physics_->layersIgnored(8, 10));
  EXPECT_TRUE(carsMeet());

}

TEST_F(LayerTest, OtherLayerPairsAreUntouched) {
  physics_->ignoreLayerCollision(8, 10);
  EXPECT_FALSE(physics_->layersIgnored(8, 8));
  EXPECT_FALSE(physics_->layersIgnored(10, 10));
  EXPECT_FALSE(physics_->layersIgnored(8, 0));
  EXPECT_FALSE(physics_->layersIgnored(9, 10));
  physics_->ignoreLayerCollision(8, 40);  // out of range: refused, nothing changes
  // Layer 31 is the highest one, so this shows that 40 was not simply clamped to it.
  EXPECT_FALSE(physics_->layersIgnored(8, 31));
}

// The ground and the car already share a contact when the pair is ignored, and that contact has to
// be dropped too, or it would go on holding the car up. In 30 steps, 0.6 s, the car falls about
// 1.8 units, from 0.5 to below −1.
TEST_F(LayerTest, IgnoringTakesEffectForPairsAlreadyInContact) {
  ground().setLayer(10);
  RigidBody& car = bodyBox("Car", {0, 0.5f, 0});
  car.gameObject().setLayer(8);
  step(30);
  ASSERT_NEAR(car.position().y, 0.5f, 0.05f);
  physics_->ignoreLayerCollision(8, 10);
  step(30);
  EXPECT_LT(car.position().y, -1.0f) << "the car falls through the ground it was resting on";
}

// Here the matrix is set first and the car rests on the ground with the layer it was created with.
// Changing the object's layer alone must be enough to end the contact, without touching the matrix
// again.
TEST_F(LayerTest, AnObjectMovedToAnotherLayerIsJudgedByItsNewLayer) {
  physics_->ignoreLayerCollision(8, 10);
  ground().setLayer(10);
  RigidBody& car = bodyBox("Car", {0, 0.5f, 0});
  step(30);
  ASSERT_NEAR(car.position().y, 0.5f, 0.05f);
  car.gameObject().setLayer(8);
  step(30);
  EXPECT_LT(car.position().y, -1.0f);
}

TEST_F(LayerTest, TheSettingOutlivesSceneLoads) {
  // Two cars of the race scene, already overlapping a little: they collide unless ignored.
  const char* race = R"({"scene": "Race", "objects": [
    {"name": "CarA", "layer": 8, "position": [0, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
      {"type": "RigidBody", "fields": {"mass": 1000, "useGravity": false}}]},
    {"name": "CarB", "layer": 10, "position": [0, 0, 3.9], "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
      {"type": "RigidBody", "fields": {"mass": 1000, "useGravity": false}}]}]})";
  writeScene("Race", race);
  writeScene("Menu", R"({"scene": "Menu", "objects": []})");
  // The cars are 4 long with centres 3.9 apart, so they overlap by 0.1. If they collide they are
  // pushed to about 4 apart; if they are ignored they stay at 3.9, as there is no gravity or speed
  // to move them. The limit of 3.95 lies between the two.
  auto pushedApart = [&] {
    EXPECT_TRUE(world_.loadSceneNow("Race"));
    step(10);
    // The gap is worked out before the Menu scene, which holds no objects, takes the cars' place.
    const float gap = world_.find("CarB")->transform().position().z - world_.find("CarA")->transform().position().z;
    EXPECT_TRUE(world_.loadSceneNow("Menu"));
    return gap > 3.95f;
  };
  EXPECT_TRUE(pushedApart());
  physics_->ignoreLayerCollision(8, 10);
  ASSERT_TRUE(world_.loadSceneNow("Menu"));
  // The same pointer after several loads shows that the service was kept, and with it the matrix
  // that is stored there.
  EXPECT_EQ(PhysicsWorld::of(world_), physics_) << "one service for the whole run";
  EXPECT_FALSE(pushedApart());
  // Run a second time, since each run loads two scenes and neither load may reset the pair.
  EXPECT_FALSE(pushedApart());
  physics_->ignoreLayerCollision(8, 10, false);
  EXPECT_TRUE(pushedApart());
}

// The settings take effect as the scene loads, without a step. DerbySetup names the pair as [10,
// 8] where RaceSetup wrote [8, 10], so the order within a pair does not matter in scene files
// either.
TEST_F(LayerTest, AScenesPhysicsSettingsDeclareIgnoredAndRestoredPairs) {
  writeScene("RaceSetup", R"({"scene": "RaceSetup", "objects": [
    {"name": "Physics", "components": [{"type": "PhysicsSettings", "fields": {"ignoreLayers": [[8, 10], [3, 4]]}}]}]})");
  writeScene("DerbySetup", R"({"scene": "DerbySetup", "objects": [
    {"name": "Physics", "components": [{"type": "PhysicsSettings", "fields": {"collideLayers": [[10, 8]]}}]}]})");
  ASSERT_TRUE(world_.loadSceneNow("RaceSetup"));
  EXPECT_TRUE(physics_->layersIgnored(8, 10));
  EXPECT_TRUE(physics_->layersIgnored(4, 3));
  ASSERT_TRUE(world_.loadSceneNow("DerbySetup"));
  EXPECT_FALSE(physics_->layersIgnored(8, 10));
  EXPECT_TRUE(physics_->layersIgnored(3, 4)) << "pairs the scene does not name keep their setting";
}

TEST_F(LayerTest, QueriesFilterByTheCollidersOwnLayer) {
  GameObject& near = staticBox("Near", {0, 0, 5}, {4, 4, 1});
  near.setLayer(8);
  staticBox("Far", {0, 0, 10}, {4, 4, 1});
  auto all = physics_->raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->gameObject->name(), "Near");
  // The mask has one bit per layer, and this one has every bit set but bit 8. The ray therefore
  // passes Near, whose face is at z = 4.5, and goes on to Far at 9.5.
  auto skipping = physics_->raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~(1u << 8));
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->gameObject->name(), "Far");
}

}  // namespace physics_test
