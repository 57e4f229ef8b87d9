// The breakable window and the explosion stand-ins: pieces, bodies, pushes and clean-up.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/effects/BreakableWindow.h"
#include "engine/effects/ExplosionEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Each test gets its own world, and nothing moves until world.frame() is called, so step() decides
// exactly how much simulated time has gone by before a check.
class EffectsWorld : public ::testing::Test {
 protected:
  World world{WorldConfig{"", 11}};
  EffectsWorld() { registerEngineTypes(world.registry()); }
  void step(double seconds) {
    // Adding 0.02 again and again picks up rounding errors, so the small slack keeps a sum that
    // lands just under the target from running one frame too many: 0.5 s gives 25 frames.
    for (double t = 0; t < seconds - 1e-9; t += 0.02) world.frame(0.02);
  }
  RigidBody& looseBox(const glm::vec3& at) {
    GameObject& o = world.createObject("Loose");
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>();
    auto& b = o.addComponent<RigidBody>();
    // Without gravity a loose box stays at rest until something pushes it, so any velocity read
    // later comes from the blast.
    b.setUseGravity(false);
    return b;
  }
};

}  // namespace

TEST_F(EffectsWorld, ABrokenPaneBecomesLoosePiecesOverItsAreaThatGoAfterTheirLifetime) {
  GameObject& pane = world.createObject("Window");
  pane.transform().setPosition({0, 10, 0});
  // The scale is the pane's size: 4 wide and 3 high makes 4 × 3 = 12 pieces.
  pane.transform().setLocalScale({4, 3, 0.2f});
  auto& mesh = pane.addComponent<MeshRenderer>();
  mesh.color = {0.5f, 0.8f, 1.0f, 0.4f};
  auto& collider = pane.addComponent<BoxCollider>();
  auto& window = pane.addComponent<BreakableWindow>();
  window.pieceLifetime = 1.0f;

  window.breakPane();
  window.breakPane();  // a second break changes nothing
  ASSERT_EQ(window.pieces().size(), 12u);
  EXPECT_TRUE(window.broken());
  EXPECT_FALSE(mesh.enabled());
  EXPECT_FALSE(collider.enabled());
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (GameObject* p : window.pieces()) {
    ASSERT_NE(p->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(p->getComponent<MeshRenderer>()->color, mesh.color);
    lo = glm::min(lo, p->transform().position());
    hi = glm::max(hi, p->transform().position());
  }
  // Cell centres: 4 columns of 1 and 3 rows of 1 around the pane's centre.
  EXPECT_NEAR(lo.x, -1.5f, 1e-4f);
  EXPECT_NEAR(hi.x, 1.5f, 1e-4f);
  EXPECT_NEAR(lo.y, 9.0f, 1e-4f);
  EXPECT_NEAR(hi.y, 11.0f, 1e-4f);
  step(0.5);
  EXPECT_GT(window.pieces().front()->transform().position().z, 0.5f);  // flying off forward
  // Together with the 0.5 s before it this makes 1.1 s, just past the piece lifetime of 1 s.
  step(0.6);
  EXPECT_TRUE(window.pieces().empty());
}

TEST_F(EffectsWorld, AnExplosionPushesTheBodiesInItsRadiusAwayOnceAndThenGoes) {
  RigidBody& nearBox = looseBox({2, 0, 0});
  RigidBody& farBox = looseBox({20, 0, 0});
  world.frame(0.02);
  GameObject& blast = world.createObject("Explosion");
  auto& e = blast.addComponent<ExplosionEffect>();
  e.radius = 5.0f;
  e.lifetime = 0.5f;
  world.frame(0.02);  // start runs in the next frame
  // The box 2 units away lies within the radius of 5, the one at 20 does not.
  EXPECT_EQ(e.bodiesPushed(), 1);
  EXPECT_GT(nearBox.velocity().x, 0.5f);
  EXPECT_EQ(farBox.velocity(), glm::vec3(0.0f));
  // The Ref is taken while the object still lives and turns false once it is destroyed. The plain
  // reference could not be asked that after 0.6 s, when the lifetime of 0.5 s is over.
  const Ref<GameObject> ref = blast.ref();
  step(0.6);
  EXPECT_FALSE(ref);
}
