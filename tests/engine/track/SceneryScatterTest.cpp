// Level scenery and track arches: made only for drawn frames, the same for the same seed, clear of the tracks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/render/DressingList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/SceneryScatter.h"
#include "engine/track/TrackArch.h"
#include "engine/track/TrackBuilder.h"

using namespace engine;

namespace {

// Puts scenery and arches into a world without a window, and separates what frames do from what
// drawing does. World frames alone must create no scenery or arch objects; dressAll on the
// DressingList stands in for a drawn frame and builds them. Placement is tested without meshes, by
// passing the track's footprint to plan. The confetti test alternates frames and dressAll, because
// the burst starts with a trigger, appears on dressing and has to run out over time.
class SceneryWorld : public ::testing::Test {
 protected:
  World world{WorldConfig{"", 3}};
  SceneryWorld() { registerEngineTypes(world.registry()); }

  // Position and scale are set before adopt, so the component comes alive in its final place. The
  // world then owns the object; moving the unique_ptr does not move the component, so the returned
  // reference stays valid.
  template <class T>
  T& add(const std::string& name, const glm::vec3& at = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f)) {
    auto obj = std::make_unique<GameObject>(world, name);
    obj->transform().setLocalPosition(at);
    obj->transform().setLocalScale(scale);
    auto& c = obj->addComponent<T>();
    world.adopt(std::move(obj), nullptr);
    return c;
  }
  // Two straights of 300 joined by a quarter turn of radius 80, about 726 long in total and 150
  // up.
  TrackBuilder& track() {
    auto obj = std::make_unique<GameObject>(world, "Track");
    obj->transform().setLocalPosition(glm::vec3(0, 150, 0));
    auto& t = obj->addComponent<TrackBuilder>();
    TrackSegment straight, curve;
    straight.length = 300.0f;
    curve.kind = TrackSegment::Kind::Curve;
    curve.angle = 90.0f;
    curve.radius = 80.0f;
    t.segments = {straight, curve, straight};
    world.adopt(std::move(obj), nullptr);  // the pieces are cut as it comes alive
    return t;
  }
  int objectsNamed(const std::string& prefix) {
    int n = 0;
    world.forEachObject([&](GameObject& o) { n += o.name().rfind(prefix, 0) == 0; }, true);
    return n;
  }
};

}  // namespace

TEST_F(SceneryWorld, TheSameSeedGivesTheSameSceneryAndNothingTallStandsInTheTracksWay) {
  track();
  auto& scenery = add<SceneryScatter>("Scenery");
  world.frame(1.0 / 60.0);
  const std::vector<glm::vec2> footprint = scenery.trackFootprint();
  ASSERT_GT(footprint.size(), 40u);
  // Planning twice on one component shows that a call starts afresh from the seed and does not
  // carry on a random sequence left by the call before.
  const std::vector<SceneryItem> a = scenery.plan(footprint), b = scenery.plan(footprint);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position) << i;
  // The seed is read when plan runs, so changing it on a live component is enough.
  scenery.seed = 2;
  const std::vector<SceneryItem> other = scenery.plan(footprint);
  EXPECT_NE(other.front().position, a.front().position) << "another seed, the same scenery";

  // Indexed directly by the kind's value, so a kind numbered above 3 would write past the end;
  // enlarge the array when adding one.
  int counts[4] = {};
  for (const SceneryItem& it : a) {
    ++counts[static_cast<int>(it.kind)];
    EXPECT_FLOAT_EQ(it.position.y, scenery.groundHeight);
    if (it.kind != SceneryItem::Kind::Hill && it.kind != SceneryItem::Kind::Building) continue;
    float nearest = 1e9f;
    for (const glm::vec2& f : footprint)
      nearest = std::min(nearest, glm::distance(f, glm::vec2(it.position.x, it.position.z)));
    // A hill is measured from its foot, a building from its centre. With a clearance of 40, a hill
    // 60 wide has to be centred at least about 70 from the track.
    const float reach = it.kind == SceneryItem::Kind::Hill ? it.size.x * 0.5f : 0.0f;
    EXPECT_GT(nearest, scenery.clear + reach - 1e-3f) << "a tall piece stands under the track";
  }
  EXPECT_GT(counts[static_cast<int>(SceneryItem::Kind::Hill)], 0);
  EXPECT_GT(counts[static_cast<int>(SceneryItem::Kind::Building)], 0);
  // Trees and rocks must reach the exact number asked for, whereas hills and buildings only have
  // to be present.
  EXPECT_EQ(counts[static_cast<int>(SceneryItem::Kind::Tree)], scenery.trees);
  EXPECT_EQ(counts[static_cast<int>(SceneryItem::Kind::Rock)], scenery.rocks);
}

TEST_F(SceneryWorld, ScenerySkinsAndArchesAreBuiltForTheWindowOnlyAsAFewMergedMeshes) {
  track();
  auto& scenery = add<SceneryScatter>("Scenery");
  auto& finish = add<TrackArch>("Finish", glm::vec3(0, 150, 100));
  auto& gate = add<TrackArch>("Gate", glm::vec3(0, 156, 50), glm::vec3(13.2f, 0.8f, 0.3f));
  // These fields can still be set after adopt, because the arch is not built before dressAll.
  gate.style = "gate";
  gate.base = -6.0f;
  gate.height = 6.4f;
  for (int i = 0; i < 30; ++i) world.frame(1.0 / 60.0);
  // The one match is the object that carries the component; its parts share the prefix, hence the
  // 1 subtracted below.
  EXPECT_EQ(objectsNamed("Scenery"), 1) << "a headless run made scenery";
  EXPECT_EQ(objectsNamed("Arch"), 0) << "a headless run made an arch";
  EXPECT_EQ(scenery.dressings(), 0);

  world.service<DressingList>()->dressAll();
  EXPECT_GT(scenery.triangles(), 2000u);
  const int parts = objectsNamed("Scenery") - 1;
  EXPECT_GE(parts, 5);
  EXPECT_LE(parts, 14) << "scenery should be a handful of merged meshes";
  EXPECT_TRUE(finish.built());
  // The gate's arch undoes the gate's scale: its posts stand in metres on the deck below.
  GameObject* arch = nullptr;
  for (auto& c : gate.gameObject().children())
    if (c->name() == "Arch") arch = c.get();
  ASSERT_NE(arch, nullptr);
  float lowest = 1e9f, highest = -1e9f;
  for (auto& part : arch->children()) {
    auto* r = part->getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // The part's matrix includes the gate's uneven scale, so the heights measured are those that
    // end up in the world.
    const glm::mat4 m = part->transform().localToWorld();
    for (const glm::vec3& v : r->vertices) {
      const glm::vec3 w(m * glm::vec4(v, 1.0f));
      lowest = std::min(lowest, w.y);
      highest = std::max(highest, w.y);
    }
  }
  // The gate sits at 156 with a base of -6, so the posts start at 150 and end 6.4 higher, at
  // 156.4. If the gate's 0.8 still applied, the base would be at 151.2.
  EXPECT_NEAR(lowest, 150.0f, 0.01f);
  EXPECT_NEAR(highest, 156.4f, 0.01f);
}

TEST_F(SceneryWorld, TheFinishArchThrowsConfettiOnceWhenThePlayerDrivesIn) {
  auto& finish = add<TrackArch>("Finish", glm::vec3(0, 150, 100));
  GameObject& player = world.createObject("Car");
  // The tag is what sets the player apart; the rival is created without one.
  player.setTag("Player");
  GameObject& other = world.createObject("Rival");
  world.frame(1.0 / 60.0);
  Collision byRival;
  byRival.other = &other;
  finish.onTriggerEnter(byRival);
  world.service<DressingList>()->dressAll();
  EXPECT_EQ(finish.confetti(), 0u) << "confetti for a rival";
  Collision byPlayer;
  byPlayer.other = &player;
  finish.onTriggerEnter(byPlayer);
  world.frame(1.0 / 60.0);
  world.service<DressingList>()->dressAll();
  EXPECT_GT(finish.confetti(), 100u);
  // 300 frames of 1/60 s give the burst five seconds to disappear.
  for (int i = 0; i < 300; ++i) {
    world.frame(1.0 / 60.0);
    world.service<DressingList>()->dressAll();
  }
  EXPECT_EQ(finish.confetti(), 0u) << "the confetti never settles";
  // The count is already back at 0, so a burst here could only come from this second entry.
  finish.onTriggerEnter(byPlayer);
  world.service<DressingList>()->dressAll();
  EXPECT_EQ(finish.confetti(), 0u) << "a second burst for the same finish";
}
