// The small stunt scene behaviours: camera zones, mid-air levelling, controls, spawner, tour, follower.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/SteeringSettings.h"
#include "game/GameTypes.h"
#include "game/foundation/FollowTarget.h"
#include "game/modes/stunt/AIStuntControl.h"
#include "game/modes/stunt/CameraAngleChange.h"
#include "game/modes/stunt/ControllingAssets.h"
#include "game/modes/stunt/ControllingCameraMovement.h"
#include "game/modes/stunt/MainCameraFollowController.h"
#include "game/modes/stunt/StuntCameraController.h"
#include "game/modes/stunt/controls_script.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Fixture for the zone behaviours: a bare world with a chase camera, a settings store and an
// object tagged "Player". Tests build a zone with make(), run a frame so that its script starts,
// then call its trigger handlers directly with byPlayer(), so no colliders or driving are
// involved. Time moves only through frames(), which makes the frame counts in the tests exact
// durations.
class Zones : public ::testing::Test {
 protected:
  World world{WorldConfig{"", 5}};
  GameObject* player = nullptr;
  ChaseCamera* chase = nullptr;

  Zones() {
    registerEngineTypes(world.registry());
    game::registerGameTypes(world.registry());
    world.setService(std::make_shared<SettingsStore>());
    GameObject& cam = world.createObject("MainCamera");
    chase = &cam.addComponent<ChaseCamera>();
    // The height the camera starts from. The upward zone records it as its original height, and
    // the downward zone brings the camera back to it.
    chase->height = 4.0f;
    player = &world.createObject("Car");
    player->setTag("Player");
  }
  // Components with fields set before they come alive, as a scene file would.
  template <class T>
  T& make(const std::string& name, const std::function<void(T&)>& set = {}) {
    // The object is built outside the world, so `set` runs before the world takes it over.
    // Adopting moves only the owning pointer: the component stays where it is and the returned
    // reference holds until the object is destroyed.
    auto obj = std::make_unique<GameObject>(world, name);
    T& c = obj->addComponent<T>();
    if (set) set(c);
    world.adopt(std::move(obj), nullptr);
    return c;
  }
  // Fills in only the other object, which is what the handlers get to tell the player from
  // anything else.
  Collision byPlayer() {
    Collision c;
    c.other = player;
    return c;
  }
  // At the default step 60 frames are one second, so 600 frames give a zone ten seconds to settle.
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
};

}  // namespace

// --- Camera height zones ------------------------------------------------------------------

struct HeightCase {
  // Zone names in the order they are entered; in these cases the last one decides the target.
  std::vector<const char*> entered;
  float target;
};

// Joins the fixture with a parameter, so these cases run in the same world as the plain zone
// tests.
class HeightZones : public Zones, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(HeightZones, PullTheFollowHeightTowardsTheirTarget) {
  // One zone object carries the flags of every zone name it has been entered as, as the
  // scene does when the same zone is crossed under several names.
  auto& zone = make<game::MainCameraFollowController>("Zone", [](auto& z) { z.speed = 2.0f; });
  frames(1);
  for (const char* name : GetParam().entered) {
    // The name is changed before the trigger call because the zone picks its target by the name it
    // has at that moment.
    zone.gameObject().setName(name);
    zone.onTriggerEnter(byPlayer());
  }
  // The target is set by the trigger itself, before another frame runs; the height then approaches
  // it over time.
  EXPECT_EQ(zone.targetHeight(), GetParam().target);
  frames(600);
  EXPECT_NEAR(chase->GetFollowHeight(), GetParam().target, 0.01f);
  EXPECT_EQ(zone.CamHeight, chase->GetFollowHeight());
}

INSTANTIATE_TEST_SUITE_P(Names, HeightZones,
                         ::testing::Values(HeightCase{{"MoveCamUpward"}, 10.0f},
                                           HeightCase{{"MoveCamUpward", "MoveCamDownForRocks"}, 1.8f},
                                           HeightCase{{"MoveCamUpward", "MoveCamDownForRace"}, -4.5f},
                                           HeightCase{{"MoveCamDownForRocks"}, 1.8f}));

TEST_F(Zones, TheDownwardZoneTakesOverFromItsUpwardPartnerAndGivesItBackOnExit) {
  // The two zones refer to each other. The upward one is made first so that the downward one can
  // be given its reference, and the link back is filled in afterwards, before the first frame.
  auto& up = make<game::MainCameraFollowController>("MoveCamUpward");
  auto& down = make<game::MainCameraFollowController>("MoveCamDownward", [&](auto& z) {
    z.MoveCamUpward_Script = up.gameObject().ref();
    z.speed = 3.0f;
  });
  up.MoveCamDownWard_Script = down.gameObject().ref();
  frames(1);
  EXPECT_EQ(up.OriginalHeight, 4.0f);
  up.onTriggerEnter(byPlayer());
  frames(300);
  EXPECT_NEAR(chase->GetFollowHeight(), 10.0f, 0.05f);
  // Entering the downward zone switches its partner's object off, so that the two do not pull the
  // camera towards 10 and 4 at once.
  down.onTriggerEnter(byPlayer());
  EXPECT_FALSE(up.gameObject().activeSelf());
  frames(300);
  // It keeps pulling after the player has left.
  down.onTriggerExit(byPlayer());
  // Leaving switches the partner on again but with its pull cleared. Were that flag still set, the
  // upward zone would resume and the height would not settle at 4.
  EXPECT_TRUE(up.gameObject().activeSelf());
  EXPECT_FALSE(up.startThisProcess);
  frames(300);
  EXPECT_NEAR(chase->GetFollowHeight(), 4.0f, 0.05f);
  // The upward zone entered again clears its partner's pull.
  up.onTriggerEnter(byPlayer());
  EXPECT_FALSE(down.startThisProcess);
}

TEST_F(Zones, ADownwardZoneWithoutItsPartnerDoesNothingAndOthersIgnoreNonPlayers) {
  // MoveCamUpward_Script is left unset here, and entering must then start no pull at all.
  auto& down = make<game::MainCameraFollowController>("MoveCamDownward");
  frames(1);
  down.onTriggerEnter(byPlayer());
  EXPECT_FALSE(down.startThisProcess);
  auto& up = make<game::MainCameraFollowController>("MoveCamUpward");
  GameObject& rock = world.createObject("Rock");
  Collision c;
  // The rock has no "Player" tag, so the upward zone must not react, although it would start for
  // the player.
  c.other = &rock;
  up.onTriggerEnter(c);
  EXPECT_FALSE(up.startThisProcess);
}

// --- Stunt camera and camera setting zones -------------------------------------------------

TEST_F(Zones, AStuntCameraZoneShowsItsCameraInSlowMotionForOneAndAHalfSeconds) {
  GameObject& stuntCam = world.createObject("StuntCamera");
  stuntCam.setActive(false);
  auto& zone = make<game::StuntCameraController>("Zone", [&](auto& z) { z.StuntCamera = stuntCam.ref(); });
  // The zone was given no main camera; after one frame it holds the chase camera's object.
  frames(1);
  EXPECT_EQ(zone.mainCamera.get(), &chase->gameObject());
  zone.onTriggerEnter(byPlayer());
  EXPECT_TRUE(stuntCam.activeSelf());
  EXPECT_FALSE(chase->gameObject().activeSelf());
  // The wait is counted in game time, which now runs at 0.3 of real time. Counted in real time,
  // 1.5 s would be over after 90 frames and the check after 290 would fail.
  EXPECT_DOUBLE_EQ(world.time().timeScale, 0.3);
  frames(290);  // 4.83 s real, 1.45 s of game time
  EXPECT_TRUE(stuntCam.activeSelf());
  // That makes 310 frames: 5.17 s real, 1.55 s of game time, just past the limit. Time scale and
  // both cameras must then be back as they were.
  frames(20);
  EXPECT_DOUBLE_EQ(world.time().timeScale, 1.0);
  EXPECT_FALSE(stuntCam.activeSelf());
  EXPECT_TRUE(chase->gameObject().activeSelf());
}

TEST_F(Zones, ACameraSettingZoneSetsOnlyWhatItIsAskedTo) {
  // The field camAngle ends up as the follow height, not as an angle: 6 here is read back from
  // GetFollowHeight.
  auto& both = make<game::CameraAngleChange>("Both", [](auto& z) {
    z.camDistance = 12.0f;
    z.camAngle = 6.0f;
    z.changeDistance = z.changeHeight = true;
  });
  auto& heightOnly = make<game::CameraAngleChange>("Height", [](auto& z) {
    // This distance must be ignored because changeDistance is not set; the 12 from the first zone
    // has to survive.
    z.camDistance = 3.0f;
    z.camAngle = 2.0f;
    z.changeHeight = true;
  });
  both.onTriggerEnter(byPlayer());
  EXPECT_EQ(chase->GetFollowDistance(), 12.0f);
  EXPECT_EQ(chase->GetFollowHeight(), 6.0f);
  heightOnly.onTriggerEnter(byPlayer());
  EXPECT_EQ(chase->GetFollowDistance(), 12.0f);
  EXPECT_EQ(chase->GetFollowHeight(), 2.0f);
}

// --- Mid-air levelling ----------------------------------------------------------------------------

TEST_F(Zones, LeavingTheLevellingZoneHoldsTheCarsRollLevelForASecond) {
  auto& body = player->addComponent<RigidBody>();
  // Without gravity the car stays put, and only its rotation matters to the checks.
  body.setUseGravity(false);
  player->transform().setEulerAngles({10.0f, 30.0f, 25.0f});
  auto& zone = make<game::AIStuntControl>("AirLevelling");
  frames(1);
  zone.AiBoatObj = player->ref();
  zone.AIBoatRig = refTo(&body);
  zone.onTriggerExit(byPlayer());
  EXPECT_TRUE(zone.InAirBool);
  EXPECT_EQ(body.drag, 0.5f);
  // With all rotation frozen the physics does not turn the car, so the change in roll below comes
  // from the zone.
  EXPECT_EQ(body.constraints, BodyConstraints::freezeAllRotation());
  // 30 steps of 0.02 s are 0.6 s, still inside the second. By then the roll must have dropped from
  // 25 to under 15 degrees.
  frames(30, 0.02);
  const glm::vec3 e = player->transform().eulerAngles();
  EXPECT_LT(std::abs(e.z), 25.0f * 0.6f);  // the roll eases out
  EXPECT_NEAR(e.y, 30.0f, 0.5f);           // heading and pitch stay
  EXPECT_NEAR(e.x, 10.0f, 0.5f);
  // 25 more steps reach 1.1 s, past the second: the drag goes from 0.5 to 0.05 and the rotation is
  // released.
  frames(25, 0.02);
  EXPECT_FALSE(zone.InAirBool);
  EXPECT_EQ(body.drag, 0.05f);
  EXPECT_EQ(body.constraints, BodyConstraints::none());
}

// --- Controls selector -----------------------------------------------------------------------------

TEST_F(Zones, TheControlsSelectorAppliesTheStoredChoiceEveryFrame) {
  auto& sel = make<game::controls_script>("Selector", [&](auto& c) {
    // Each image needs an object of its own, and the references have to be in place before the
    // selector joins the world.
    for (auto* img : {&c.ButtonsControlIMG, &c.SteeringControlsIMG, &c.TiltControlsIMG}) {
      GameObject& o = world.createObject("Img");
      *img = refTo(&o.addComponent<Image>());
    }
    c.ButtonsSelected = "b+";
    c.ButtonsUnselected = "b-";
    c.SteeringSelected = "s+";
    c.SteeringUnselected = "s-";
    c.TiltSelected = "t+";
    c.TiltUnselected = "t-";
  });
  SteeringSettings& s = SteeringSettings::of(world);
  auto* store = world.service<SettingsStore>();
  struct Case {
    int stored;
    bool wheel, tilt;
  };
  // 1 selects the wheel and 2 tilt. The 0 after them shows that both flags are cleared again, and
  // 3, which no setter below stores, behaves like 0.
  for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}, Case{3, false, false}}) {
    store->setInt("Controls", c.stored);
    frames(1);
    EXPECT_EQ(s.wheelSteering(), c.wheel) << c.stored;
    EXPECT_EQ(s.tiltSteering(), c.tilt) << c.stored;
  }
  // The setters store the choice and swap the sprites at once, so no frame is run between a call
  // and its checks.
  sel.SettiltControls();
  EXPECT_EQ(store->getInt("Controls"), 2);
  EXPECT_EQ(sel.ButtonsControlIMG->sprite, "b-");
  EXPECT_EQ(sel.SteeringControlsIMG->sprite, "s-");
  EXPECT_EQ(sel.TiltControlsIMG->sprite, "t+");
  sel.SetSteeringControls();
  EXPECT_EQ(store->getInt("Controls"), 1);
  EXPECT_EQ(sel.SteeringControlsIMG->sprite, "s+");
  sel.SetButtonControls();
  EXPECT_EQ(store->getInt("Controls"), 0);
  EXPECT_EQ(sel.ButtonsControlIMG->sprite, "b+");
}

// --- Repeating obstacles ------------------------------------------------------------------------------

TEST(StuntSpawner, ACopyAfterOneSecondThenEveryFourEachGoneAfterSevenHundred) {
  testing_support::TempDir content;
  // The path under templates/ without its extension is the name the spawner is given below; the
  // two must match.
  content.write("templates/stunt/Pebble.json", R"({"template": "stunt/Pebble", "object": {"name": "Pebble"}})");
  World world{WorldConfig{content.path(), 1}};
  registerEngineTypes(world.registry());
  GameObject& target = world.createObject("Drop");
  target.transform().setPosition({5, 20, 0});
  target.transform().setEulerAngles({0, 90, 0});
  auto obj = std::make_unique<GameObject>(world, "Spawner");
  auto& spawner = obj->addComponent<game::ControllingAssets>();
  spawner.Objects.name = "stunt/Pebble";
  spawner.Target = target.ref();
  world.adopt(std::move(obj), nullptr);
  // Counts by name, which leaves out the spawner and the drop point.
  auto count = [&] {
    size_t n = 0;
    world.forEachObject([&](GameObject& o) { n += o.name() == "Pebble"; });
    return n;
  };
  const size_t base = 0;
  // Runs whole frames of 0.1 s, rounding up: 0.95 takes ten frames. The small tolerance stops
  // accumulated rounding error from adding a frame to a round number such as 8.0.
  auto run = [&](double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) world.frame(0.1);
  };
  run(0.95);
  EXPECT_EQ(count(), base);
  run(0.1);
  EXPECT_EQ(count(), base + 1);
  GameObject* first = world.find("Pebble");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().position(), glm::vec3(5, 20, 0));
  // A copy takes the target's position but not its rotation: the drop point is turned by 90
  // degrees, yet the copy has the identity rotation.
  EXPECT_EQ(first->transform().rotation(), glm::quat(1, 0, 0, 0));
  run(8.0);  // at 5 s and 9 s
  EXPECT_EQ(count(), base + 3);
  run(700.0 - 9.05 + 1.0);  // the first copy is 700 s old
  // 1 + 175 copies made by 701.05 s; the one from 1 s is gone.
  EXPECT_EQ(count(), base + 175);
}

// --- Camera tour -----------------------------------------------------------------------------------------

TEST_F(Zones, ACameraTourFlashesAtEveryPointItReachesAndStopsAfterTheLast) {
  GameObject& flash = world.createObject("Black");
  flash.setActive(false);
  std::vector<Ref<GameObject>> points;
  for (int i = 0; i < 2; ++i) {
    GameObject& p = world.createObject("T" + std::to_string(i));
    // The points lie at z = 10 and z = 20, straight ahead of the camera, which starts at the
    // origin.
    p.transform().setPosition({0, 0, 10.0f * static_cast<float>(i + 1)});
    points.push_back(p.ref());
  }
  auto& tour = make<game::ControllingCameraMovement>("Drone", [&](auto& t) {
    t.path = points;
    t.DistanceFrompoint = 0.5f;
    t.BlackImage = flash.ref();
  });
  // Set after make() because the tour's own object, which plays the menu camera here, exists only
  // then.
  tour.MainMenuCam = tour.gameObject().ref();
  int flashes = 0;
  bool was = false;
  // Twelve seconds, one frame at a time, so that no flash can start and end between two looks.
  for (int i = 0; i < 60 * 12; ++i) {
    frames(1);
    // Counts only the change from off to on, so a flash that lasts several frames is one flash.
    if (flash.activeSelf() && !was) ++flashes;
    was = flash.activeSelf();
  }
  EXPECT_EQ(flashes, 2);
  // One past the last index: with points 0 and 1, a value of 2 means the tour is over.
  EXPECT_EQ(tour.currentPathObject, 2);
  EXPECT_NEAR(glm::distance(tour.transform().position(), glm::vec3(0, 0, 20)), 0.0f, 0.5f);
  EXPECT_FALSE(flash.activeSelf());
  EXPECT_TRUE(tour.MoveCameraToNextPoint);
}

TEST_F(Zones, ACameraTourWithoutPointsDoesNothing) {
  auto& tour = make<game::ControllingCameraMovement>("Drone");
  // The camera is set as in the full tour, so the empty path is the reason that nothing moves.
  tour.MainMenuCam = tour.gameObject().ref();
  frames(30);
  EXPECT_EQ(tour.currentPathObject, 0);
  EXPECT_EQ(tour.transform().position(), glm::vec3(0.0f));
}

// --- Floating panel --------------------------------------------------------------------------------------

TEST_F(Zones, AFloatingPanelHangsOverItsTargetAndGoesTheFrameAfterIt) {
  GameObject& crate = world.createObject("Crate");
  crate.transform().setPosition({3, 1, 4});
  auto& label = make<game::FollowTarget>("Label", [&](auto& f) {
    f.target = crate.ref();
    // The offset is subtracted from the target's position: (3, 1, 4) minus (0, -2, 0) gives (3, 3,
    // 4), two units above the crate.
    f.distance = {0, -2, 0};
  });
  // The panel destroys itself, after which `label` would dangle. The Ref can still be asked, and
  // turns false once the object is gone.
  const Ref<GameObject> ref = label.gameObject().ref();
  frames(1);
  EXPECT_EQ(label.transform().position(), glm::vec3(3, 3, 4));
  world.destroy(&crate);
  frames(1);  // the crate goes at the end of this frame
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
}
