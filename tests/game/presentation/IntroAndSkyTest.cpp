// The intro fly-through and the stunt level sky.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Skybox.h"
#include "game/GameTypes.h"
#include "game/presentation/RandomSkyScript.h"
#include "game/presentation/pathFollow.h"
#include "tests/game/stunt/StuntTestHost.h"

using namespace engine;

namespace {

// Stands in for a mode's level controller: the fly-through only needs its SkipBtn.
struct BikeModeManager : Component {
  int skips = 0;
  // Counts the calls, so a test can tell that the intro ended, and that it ended once.
  void SkipBtn() { ++skips; }
};

class FlyThrough : public ::testing::Test {
 protected:
  World world{WorldConfig{"", 2}};
  BikeModeManager* manager = nullptr;
  GameObject* route = nullptr;

  FlyThrough() {
    registerEngineTypes(world.registry());
    // Registers the type together with its named operation, and the component is then created
    // through the registry, so that SkipBtn can be reached by name as well as by a direct call.
    world.registry().add<BikeModeManager>("BikeModeManager").op("SkipBtn", &BikeModeManager::SkipBtn);
    auto obj = std::make_unique<GameObject>(world, "BikeModeManager");
    obj->attachComponent(world.registry().create("BikeModeManager"));
    manager = obj->getComponent<BikeModeManager>();
    world.adopt(std::move(obj), nullptr);
    route = &world.createObject("Route");
  }
  // Adds a point at the end of the route. The order of the children is the order of the flight.
  void point(const glm::vec3& p) {
    GameObject& o = world.adopt(std::make_unique<GameObject>(world, "R"), route);
    o.transform().setPosition(p);
  }
  // Makes a follower that heads back to point number restart, counted from zero, after the last
  // point. The fields are set while the object is still outside the world, so they are in place
  // before its first frame.
  game::pathFollow* make(int restart, const glm::vec3& from = glm::vec3(0.0f)) {
    auto obj = std::make_unique<GameObject>(world, "CameraPosition");
    obj->transform().setPosition(from);
    auto& f = obj->addComponent<game::pathFollow>();
    f.PathGroup = route->ref();
    f.RestartingPoint = restart;
    f.movingSpeed = 20.0f;
    f.damping = 2.0f;
    f.DistanceFrompoint = 1.0f;
    world.adopt(std::move(obj), nullptr);
    return &f;
  }
  void frames(int n) {
    // Stops as soon as the intro has ended, so the position read afterwards is the one at which it
    // ended. The limit n keeps a flight that does not finish from looping forever.
    for (int i = 0; i < n && manager->skips == 0; ++i) world.frame(1.0 / 60.0);
  }
};

}  // namespace

TEST_F(FlyThrough, FliesTheRouteOnceReturnsToTheFirstPointAndEndsTheIntro) {
  point({0, 10, 0});
  point({0, 10, 40});
  point({40, 20, 40});
  game::pathFollow* f = make(0, {0, 10, -5});
  GameObject& carrier = f->gameObject();
  float farthestX = 0.0f;
  // Allows 20 seconds of flight at 60 frames a second.
  for (int i = 0; i < 60 * 20 && manager->skips == 0; ++i) {
    world.frame(1.0 / 60.0);
    farthestX = std::max(farthestX, carrier.transform().position().x);
    const glm::vec3 e = carrier.transform().eulerAngles();
    // Folds 360 onto 0, since both mean that the carrier is level.
    ASSERT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0.0f, 1e-2f);  // it only turns about the vertical
    ASSERT_NEAR(std::fmod(e.z + 360.0f, 360.0f), 0.0f, 1e-2f);
  }
  EXPECT_EQ(manager->skips, 1);
  EXPECT_FALSE(carrier.activeSelf());
  EXPECT_TRUE(f->LastPoint);
  // A point counts as reached within DistanceFrompoint, here 1, so a carrier bound for x = 40 may
  // turn back a little beyond 39.
  EXPECT_GT(farthestX, 39.0f);  // it reached the last point before turning back
  const glm::vec3 at = carrier.transform().position();
  // Just x and z go into the distance, because the end of the flight is judged on the ground
  // plane.
  EXPECT_LE(glm::length(glm::vec2(at.x, at.z)), 6.0f + 1e-3f);
}

TEST_F(FlyThrough, EndsWithinFiveUnitsOfItsRestartingPointOnTheGroundWhateverTheHeight) {
  point({0, 0, 0});
  point({0, 0, 40});
  point({0, 0, 80});
  game::pathFollow* f = make(0);
  GameObject& carrier = f->gameObject();
  // Runs until the follower has marked its last point; the first point is moved after this, so the
  // outward flight is not affected.
  for (int i = 0; i < 60 * 10 && !f->LastPoint; ++i) world.frame(1.0 / 60.0);
  ASSERT_TRUE(f->LastPoint);
  // The restarting point is now far above: the way back climbs steeply.
  route->children().front()->transform().setPosition({0, 400, 0});
  frames(60 * 40);
  EXPECT_EQ(manager->skips, 1);
  const glm::vec3 at = carrier.transform().position();
  EXPECT_NEAR(glm::length(glm::vec2(at.x, at.z)), 6.0f, 0.1f);  // stopped as soon as it came within 1 + 5
  // The carrier is still more than 20 units below the point when the intro ends, which shows that
  // height is left out of the distance.
  EXPECT_GT(400.0f - at.y, 20.0f);
}

TEST_F(FlyThrough, MovesAtItsSpeedAndDoesNothingWithoutARoute) {
  point({0, 0, 100});
  game::pathFollow* f = make(0);
  world.frame(0.5);
  world.frame(0.5);
  // Two frames of 0.5 s make one second, well short of the point at 100, so the whole second is
  // spent moving.
  EXPECT_NEAR(f->transform().position().z, 20.0f, 1e-3f);  // 20 units a second
  // The route still has its child, but an inactive point does not count, so for the new follower
  // there is nothing to fly to.
  route->children().front()->setActive(false);
  game::pathFollow* none = make(0, {5, 0, 0});
  world.frame(0.5);
  world.frame(0.5);
  EXPECT_EQ(none->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(manager->skips, 0);
}

// The race scene's intro mount flies in behind the grid and hands over to the chase camera.
TEST(FlyThroughRace, EndsTheRaceControllersIntroToo) {
  struct RaceModeIGM : Component {
    int skips = 0;
    void SkipBtn() { ++skips; }
  };
  World world{WorldConfig{"", 2}};
  registerEngineTypes(world.registry());
  // The same operation name under another controller type: the follower has to find this one as
  // well, with no BikeModeManager in the world.
  world.registry().add<RaceModeIGM>("RaceModeIGM").op("SkipBtn", &RaceModeIGM::SkipBtn);
  auto controller = std::make_unique<GameObject>(world, "RaceModeIGM");
  controller->attachComponent(world.registry().create("RaceModeIGM"));
  auto* race = controller->getComponent<RaceModeIGM>();
  world.adopt(std::move(controller), nullptr);
  GameObject& route = world.createObject("IntroRoute");
  for (const glm::vec3& p : {glm::vec3(0, 20, -40), glm::vec3(0, 6, 0)}) {
    GameObject& o = world.adopt(std::make_unique<GameObject>(world, "R"), &route);
    o.transform().setPosition(p);
  }
  GameObject& mount = world.createObject("CameraPosition");
  mount.transform().setPosition({0, 20, -40});
  auto& f = mount.addComponent<game::pathFollow>();
  f.PathGroup = route.ref();
  // Index 1 is the second and last point, (0, 6, 0), so the flight ends there and does not go back
  // to its start.
  f.RestartingPoint = 1;
  f.movingSpeed = 10.0f;
  for (int i = 0; i < 60 * 10 && race->skips == 0; ++i) world.frame(1.0 / 60.0);
  EXPECT_EQ(race->skips, 1);
  EXPECT_FALSE(mount.activeSelf());
}

// A level and scene, and whether the second of the script's two skies is expected there.
struct SkyCase {
  int level;
  const char* scene;
  bool second;
};

class LevelSky : public ::testing::TestWithParam<SkyCase> {};

TEST_P(LevelSky, SomeStuntLevelsGetTheSecondSkyAndEverySkyTurnsTwoDegreesASecond) {
  stunt_test::StuntHost h;
  h.start(GetParam().level, GetParam().scene);
  auto* sky = h.world().findObjectOfType<Skybox>();
  auto* script = h.world().findObjectOfType<game::RandomSkyScript>();
  ASSERT_TRUE(sky && script);
  EXPECT_EQ(sky->material, GetParam().second ? script->SkyboxObj2 : script->SkyboxObj1);
  h.frames(1);
  // The rotation follows the world clock at 2° a second, so it is compared with the elapsed time,
  // including the frames already run by the start.
  const float expected = static_cast<float>(h.world().time().time * 2.0);
  EXPECT_NEAR(h.world().service<MaterialLibrary>()->get(sky->material)->rotation, expected, 1e-3f);
  EXPECT_FALSE(script->loadingAd->activeSelf());
}

// In the "Game" scene levels 1, 2 and 5 take the second sky, and 3 and 6 the first. Level 1
// appears again with "HurdelMode" and takes the first sky, so the level number alone does not
// decide.
INSTANTIATE_TEST_SUITE_P(Levels, LevelSky,
                         ::testing::Values(SkyCase{1, "Game", true}, SkyCase{2, "Game", true},
                                           SkyCase{3, "Game", false}, SkyCase{5, "Game", true},
                                           SkyCase{6, "Game", false}, SkyCase{1, "HurdelMode", false}));
