// Rotators, texture scrollers, the gradient, the anchoring step and their scene fields.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"
#include "game/presentation/Gradient.h"
#include "game/presentation/OrvanUiAnchor.h"
#include "game/presentation/PresentationTypes.h"
#include "game/presentation/RoateObject.h"
#include "game/presentation/RotatingAroundYAxis.h"
#include "game/presentation/RotatingChild.h"
#include "game/presentation/RotatingPropeller.h"
#include "game/presentation/RotatingTextures.h"
#include "game/presentation/RotatingTyres.h"
#include "game/presentation/UIrotate.h"
#include "game/presentation/textureMoving.h"

using namespace engine;

namespace {

// Small enough that per-second speeds give round numbers: 50 frames make one second of game time.
constexpr double kDt = 0.02;  // one fixed step per frame

// Gives each test a fresh world with its own material library, so scroll offsets and objects
// cannot carry over from one test to the next. The type registration matters to the test that
// builds a scene from JSON, where components are named by string.
class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() {
    Log::setup("", false);
    world.setService(std::make_shared<MaterialLibrary>());
    registerEngineTypes(world.registry());
    game::registerPresentationTypes(world.registry());
  }
  // Whole frames are run rather than components called directly, so the tests also cover what a
  // behaviour does when it starts and how it reads the world's clock.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
  // An object with a renderer on the shared material "belt".
  GameObject& texturedObject(const std::string& name) {
    GameObject& o = world.createObject(name);
    o.addComponent<MeshRenderer>().material = "belt";
    return o;
  }
  // Returns the library's own instance by reference, so a test reads exactly what a scroller
  // wrote. Every object made by texturedObject shares it, hence the single textured object per
  // test.
  Material& belt() { return *world.service<MaterialLibrary>()->get("belt"); }

  World world{WorldConfig{"", 3}};
};

// Angle between two rotations, degrees.
float angleBetween(const glm::quat& a, const glm::quat& b) {
  // The dot product of two unit quaternions is the cosine of half the angle between them, hence
  // the doubling. The absolute value is needed because q and -q are the same rotation, and the cap
  // at 1 because rounding could otherwise push acos out of its domain and yield NaN. Near zero the
  // result is coarse: the largest float below 1 already gives about 0.04 degrees, so a limit under
  // that accepts only a dot product that rounds to 1.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// One row of the rotator table: how to set the behaviour up and where its object must stand after
// ten frames.
struct RotatorCase {
  // Becomes part of the generated test's name, so it must be unique in the table and hold only
  // characters that GoogleTest accepts there.
  const char* name;
  // Part of the input and not just a label: RotatingPropeller picks its axis from the name of its
  // object.
  const char* objectName;
  // Adds the behaviour and sets its fields before the first frame, so no frame runs with the
  // default values.
  std::function<void(GameObject&)> attach;
  glm::vec3 eulerAfterTenFrames;  // local, degrees
};

// WithParamInterface adds the parameter without a second Test base, which lets the shared fixture
// be reused.
class RotatorTest : public PresentationTest, public ::testing::WithParamInterface<RotatorCase> {};

TEST_P(RotatorTest, TurnsAboutItsAxisByItsRule) {
  const RotatorCase& c = GetParam();
  GameObject& o = world.createObject(c.objectName);
  c.attach(o);
  frames(10);
  // Compares rotations and not Euler angles, because different Euler triples can describe the same
  // rotation. The limit of 0.05 degrees leaves room for the rounding of ten successive float
  // turns.
  const glm::quat expected = Transform::quatFromEuler(c.eulerAfterTenFrames);
  EXPECT_LT(angleBetween(o.transform().localRotation(), expected), 0.05f)
      << "euler now " << o.transform().localEulerAngles().x << ", " << o.transform().localEulerAngles().y << ", "
      << o.transform().localEulerAngles().z;
}

// Expected angles are ten times the turn of one frame. A propeller at speed 3 reaches 30 degrees:
// about x when the object is called exactly "SawBlade", about y for "Propeller" and equally for
// "SawBlade2", which shows that a matching prefix is not enough. The tyre turns +0.5 degrees a
// frame even with Direction -1, and the UI spinner 2.4 unless its rotate flag is off.
INSTANTIATE_TEST_SUITE_P(
    Rotators, RotatorTest,
    ::testing::Values(
        // −RotationSpeed × frame time about z: 10 frames of 0.02 s at 10°/s = −2°.
        RotatorCase{
            "RoateObjectDefault", "Badge", [](GameObject& o) { o.addComponent<game::RoateObject>(); }, {0, 0, -2}},
        RotatorCase{"RoateObjectFast",
                    "Badge",
                    [](GameObject& o) { o.addComponent<game::RoateObject>().RotationSpeed = 90; },
                    {0, 0, -18}},
        // Per-frame angles, whatever the frame time.
        RotatorCase{"AroundY",
                    "Turntable",
                    [](GameObject& o) { o.addComponent<game::RotatingAroundYAxis>().Speed = 1.5f; },
                    {0, 15, 0}},
        RotatorCase{"SawBladeAboutX",
                    "SawBlade",
                    [](GameObject& o) { o.addComponent<game::RotatingPropeller>().speed = 3.0f; },
                    {30, 0, 0}},
        RotatorCase{"PropellerAboutY",
                    "Propeller",
                    [](GameObject& o) { o.addComponent<game::RotatingPropeller>().speed = 3.0f; },
                    {0, 30, 0}},
        RotatorCase{"NameIsExact",
                    "SawBlade2",
                    [](GameObject& o) { o.addComponent<game::RotatingPropeller>().speed = 3.0f; },
                    {0, 30, 0}},
        RotatorCase{"TyresIgnoreDirection",
                    "Tyre",
                    [](GameObject& o) { o.addComponent<game::RotatingTyres>().Direction = -1; },
                    {0, 0, 5}},
        RotatorCase{"UiSpinner", "Spinner", [](GameObject& o) { o.addComponent<game::UIrotate>(); }, {0, 0, 24}},
        RotatorCase{"UiSpinnerSwitchedOff",
                    "Spinner",
                    [](GameObject& o) { o.addComponent<game::UIrotate>().rotate = false; },
                    {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Separates rotators that multiply by the scaled frame time from those that add a fixed angle each
// frame. At normal speed the first would reach -1 degree in these five frames; the second must
// reach 2 × 5 = 10 degrees even though game time stands still.
TEST_F(PresentationTest, TimeScaledRotatorsStandStillWhilePausedAndPerFrameOnesDoNot) {
  GameObject& timed = world.createObject("Badge");
  timed.addComponent<game::RoateObject>();
  GameObject& perFrame = world.createObject("Turntable");
  perFrame.addComponent<game::RotatingAroundYAxis>().Speed = 2.0f;
  // Set before the first frame, so the timed rotator has no earlier turn that would spoil the
  // comparison with the identity rotation.
  world.time().timeScale = 0.0;
  frames(5);
  EXPECT_LT(angleBetween(timed.transform().localRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  EXPECT_LT(angleBetween(perFrame.transform().localRotation(), Transform::quatFromEuler({0, 10, 0})), 0.05f);
}

TEST_F(PresentationTest, RotatingChildSetsItsAngleAndLogsOneLineEachFrame) {
  GameObject& o = world.createObject("Needle");
  o.transform().setLocalEulerAngles({30, 40, 0});  // overwritten: only z is kept
  auto& child = o.addComponent<game::RotatingChild>();
  child.rotateZ = 99.0f;  // the scene value gives way to 0.2 at start
  // Drops what was logged during set-up, so the lines read below come from the four frames.
  Log::clear();
  frames(4);
  // The start value 0.2 grows by 0.5 before each write: 0.7, 1.2, 1.7, 2.2.
  EXPECT_FLOAT_EQ(child.rotateZ, 0.2f + 4 * 0.5f);
  EXPECT_LT(angleBetween(o.transform().localRotation(), Transform::quatFromEuler({0, 0, 2.2f})), 0.01f);
  std::vector<std::string> angles;
  // Other parts of the world may log too, so just the four expected texts are picked out. Repeats
  // are kept, which makes a line logged twice in one frame fail the comparison, as does a wrong
  // order.
  for (const auto& line : Log::lines())
    if (line == "0.7" || line == "1.2" || line == "1.7" || line == "2.2") angles.push_back(line);
  EXPECT_EQ(angles, (std::vector<std::string>{"0.7", "1.2", "1.7", "2.2"}));
}

// The offset is elapsed time × speed, with a default horizontal speed of 0.25 a second; the
// vertical speed is set here so that the two axes can be told apart.
TEST_F(PresentationTest, TextureMovingScrollsWithElapsedTimeAndTogglesOnTrigger) {
  GameObject& o = texturedObject("Belt");
  auto& mover = o.addComponent<game::textureMoving>();
  mover.verticalScrollSpeed = 0.5f;
  frames(50);  // 1 s
  EXPECT_NEAR(belt().textureOffset.x, 0.25f, 1e-4f);
  EXPECT_NEAR(belt().textureOffset.y, 0.5f, 1e-4f);

  mover.DoActivateTrigger();
  // The clock runs on to 2 s while the belt stands still, which is what makes the resumed offset
  // differ from a continued one.
  frames(50);
  EXPECT_NEAR(belt().textureOffset.x, 0.25f, 1e-4f) << "stopped after one trigger";

  mover.DoActivateTrigger();
  frames(1);
  // Resumes from the clock, not from where it stopped.
  EXPECT_NEAR(belt().textureOffset.x, static_cast<float>(world.time().time) * 0.25f, 1e-4f);
  // At 2.02 s the offset is 2.02 × 0.25 = 0.505. Continuing from the stopped position would give
  // only 0.255.
  EXPECT_GT(belt().textureOffset.x, 0.5f);
}

// Covers both ways of having nothing to scroll: a renderer with no material name, and an object
// with no renderer at all.
TEST_F(PresentationTest, TextureScrollersWithoutAMaterialDoNothing) {
  GameObject& o = world.createObject("Bare");
  o.addComponent<MeshRenderer>();  // colour only
  o.addComponent<game::textureMoving>();
  o.addComponent<game::RotatingTextures>().ScrollX = 1.0f;
  world.createObject("NoRenderer").addComponent<game::textureMoving>();
  frames(3);
  // Asking the library for an unknown name creates the material, as belt() relies on. An empty
  // library therefore shows that no scroller looked one up under a blank name.
  EXPECT_TRUE(world.service<MaterialLibrary>()->all().empty());
}

// The offset is overwritten each frame with frame time × speed: 0.02 × 2 = 0.04 however many
// frames run. Adding up over the 30 frames would give 1.2.
TEST_F(PresentationTest, RotatingTexturesWritesFrameTimeTimesSpeedWithoutAccumulating) {
  GameObject& o = texturedObject("Sign");
  auto& r = o.addComponent<game::RotatingTextures>();
  r.ScrollX = 2.0f;
  r.ScrollY = -1.0f;
  frames(30);
  EXPECT_NEAR(belt().textureOffset.x, kDt * 2.0, 1e-5);
  EXPECT_NEAR(belt().textureOffset.y, -kDt, 1e-5);
}

// Corner order is bottom left, bottom right, top right, top left, then a fifth vertex halfway up,
// so indices 0 and 1 are the bottom edge and 2 and 3 the top. The uniform grey, alpha included,
// makes any leftover of the old colour visible.
std::vector<UiVertex> quad(float bottom, float top) {
  return {{{0, bottom}, glm::vec4(0.3f)},
          {{10, bottom}, glm::vec4(0.3f)},
          {{10, top}, glm::vec4(0.3f)},
          {{0, top}, glm::vec4(0.3f)},
          {{5, (bottom + top) / 2}, glm::vec4(0.3f)}};
}

TEST(GradientTest, DefaultColoursMakeTheTopWhiteAndTheBottomBlack) {
  game::Gradient g;
  // The range starts below zero to show that the blend depends on the graphic's own lowest and
  // highest vertex: the middle lies at 20, and (20 + 20) / 80 = 0.5.
  auto v = quad(-20, 60);
  g.modifyMesh(v);
  EXPECT_EQ(v[0].color, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(v[1].color, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(v[2].color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(v[3].color, glm::vec4(1, 1, 1, 1));
  EXPECT_NEAR(v[4].color.r, 0.5f, 1e-6f);  // replaced, not blended with the old grey
}

TEST(GradientTest, CustomColoursAndAFlatGraphic) {
  game::Gradient g;
  // Channels are bytes, mapped to 0..1 by dividing by 255, alpha included, so 128 becomes about
  // 0.502.
  g.topColor = {255, 0, 0, 128};
  g.bottomColor = {0, 0, 255, 255};
  auto v = quad(0, 100);
  g.modifyMesh(v);
  EXPECT_EQ(v[3].color, glm::vec4(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(v[0].color, glm::vec4(0, 0, 1, 1));

  auto flat = quad(7, 7);  // no height: the whole graphic takes the top colour
  g.modifyMesh(flat);
  for (const auto& vert : flat) EXPECT_EQ(vert.color, glm::vec4(1, 0, 0, 128 / 255.0f));

  // With no vertices there is no lowest or highest point to read, and the call must simply return.
  std::vector<UiVertex> none;
  g.modifyMesh(none);
  EXPECT_TRUE(none.empty());
}

// Both rectangles have an offset from their parent's centre, so each has something to convert. In
// canvas units the panel's centre is (680, 340) and the badge's (780, 390).
class AnchorTest : public PresentationTest {
 protected:
  // Canvas (1280 × 720) / Panel (400 × 200 at the centre) / Badge (offset 100, 50 from centre).
  AnchorTest() {
    canvas = &world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    // adopt takes ownership through the unique_ptr, and the raw pointer kept here stays valid
    // because no test destroys the object.
    panel = &world.adopt(std::make_unique<GameObject>(world, "Panel"), canvas);
    auto& pr = panel->addComponent<UiRect>();
    pr.size = {400, 200};
    pr.offset = {40, -20};
    badge = &world.adopt(std::make_unique<GameObject>(world, "Badge"), panel);
    auto& br = badge->addComponent<UiRect>();
    br.size = {50, 50};
    br.offset = {100, 50};
    loose = &world.adopt(std::make_unique<GameObject>(world, "Loose"), badge);  // no rectangle: untouched
  }
  UiBox box(GameObject& o) { return UiLayout::boxOf(o, UiBox{{0, 0}, {1280, 720}}); }
  GameObject *canvas, *panel, *badge, *loose;
};

TEST_F(AnchorTest, OffsetsBecomeAnchorsAndEveryRectangleKeepsItsPlace) {
  // Taken before the call, since setanchors rewrites the very offsets that these boxes are
  // computed from.
  const UiBox panelBefore = box(*panel), badgeBefore = box(*badge);
  game::OrvanUiAnchor anchorer;
  anchorer.setanchors(canvas);
  const auto& br = *badge->getComponent<UiRect>();
  EXPECT_EQ(br.offset, glm::vec2(0));
  EXPECT_NEAR(br.anchor.x, 0.5f + 100.0f / 400.0f, 1e-6f);
  EXPECT_NEAR(br.anchor.y, 0.5f + 50.0f / 200.0f, 1e-6f);
  EXPECT_EQ(panel->getComponent<UiRect>()->offset, glm::vec2(0));  // the canvas counts as a rectangle
  // Comparing both corners catches a changed size as well as a shifted position.
  for (auto [before, after] : {std::pair{panelBefore, box(*panel)}, std::pair{badgeBefore, box(*badge)}}) {
    EXPECT_NEAR(glm::length(before.min - after.min), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(before.max - after.max), 0.0f, 1e-3f);
  }
  // Now the badge follows its parent's scale: a parent twice as wide puts it twice as far out.
  panel->getComponent<UiRect>()->size = {800, 200};
  // The badge's anchor is now 0.75, a quarter of the parent's width from its centre: 0.25 × 800 =
  // 200, where it was 0.25 × 400 = 100. A fixed offset would have stayed at 100.
  EXPECT_NEAR(box(*badge).center().x - box(*panel).center().x, 200.0f, 1e-3f);
}

TEST_F(AnchorTest, RunsOnceWhenItStartsAndToleratesNothingToDo) {
  panel->addComponent<game::OrvanUiAnchor>();
  frames(1);
  EXPECT_EQ(badge->getComponent<UiRect>()->offset, glm::vec2(0));
  // A new offset given after the step has run. If the step ran again in the next three frames, it
  // would turn this into an anchor and reset it to zero.
  badge->getComponent<UiRect>()->offset = {5, 5};
  frames(3);
  EXPECT_EQ(badge->getComponent<UiRect>()->offset, glm::vec2(5, 5)) << "a one-shot step";
  // Not attached to any object: setanchors works from the root it is given.
  game::OrvanUiAnchor anchorer;
  anchorer.setanchors(nullptr);
  GameObject& lone = world.createObject("Lone");
  lone.addComponent<UiRect>().offset = {3, 3};
  anchorer.setanchors(&lone);  // no parent rectangle
  EXPECT_EQ(lone.getComponent<UiRect>()->offset, glm::vec2(3, 3));
}

TEST_F(PresentationTest, SceneFilesSetTheFieldsAndRejectBadColours) {
  // "Mirror" and "Empty" only have to load, as their values are not checked afterwards; "Belt" and
  // "Badge" are read back below.
  const auto doc = nlohmann::json::parse(R"({"scene": "Props", "objects": [
    {"name": "Belt", "components": [{"type": "textureMoving", "fields": {"horizontalScrollSpeed": 1.5, "scroll": false}}]},
    {"name": "Badge", "components": [{"type": "RoateObject", "fields": {"RotationSpeed": 45}},
                                     {"type": "Gradient", "fields": {"topColor": [255, 200, 0], "bottomColor": [10, 20, 30, 40]}}]},
    {"name": "Mirror", "components": [{"type": "MirrorReflection", "fields": {"m_TextureSize": 512, "m_ReflectLayers": 3}}]},
    {"name": "Empty", "components": [{"type": "NewBehaviourScript"}, {"type": "RotatingChild"}, {"type": "RotatingTyres"},
                                     {"type": "RotatingPropeller", "fields": {"speed": 2}}, {"type": "UIrotate", "fields": {"rotate": false}},
                                     {"type": "RotatingAroundYAxis", "fields": {"Speed": 1}}, {"type": "RotatingTextures", "fields": {"ScrollX": 1}},
                                     {"type": "OrvanUiAnchor"}]}]})");
  auto scene = world.loader().buildSceneFromJson(doc, "Props", "Props.json", -1);
  auto* belt = scene->findPath("Belt")->getComponent<game::textureMoving>();
  EXPECT_FLOAT_EQ(belt->horizontalScrollSpeed, 1.5f);
  EXPECT_FALSE(belt->scroll);
  auto* g = scene->findPath("Badge")->getComponent<game::Gradient>();
  // A colour of three numbers gets alpha 255, while a fourth number, as in bottomColor, is kept.
  EXPECT_EQ(g->topColor, (game::Gradient::Color32{255, 200, 0, 255}));
  EXPECT_EQ(g->bottomColor, (game::Gradient::Color32{10, 20, 30, 40}));
  EXPECT_EQ(scene->findPath("Badge")->getComponent<game::RoateObject>()->RotationSpeed, 45);

  // One example of each kind of bad colour: a channel above 255, too few channels, a value that is
  // no array, and fractions where whole bytes are expected.
  for (const char* bad : {R"([256, 0, 0])", R"([1, 2])", R"("white")", R"([0.5, 0.5, 0.5])"}) {
    // Starts from a fresh copy of the valid scene, so the one replaced field is the sole reason to
    // reject it.
    auto broken = doc;
    // Index 1 is "Badge" among the objects and its Gradient among the components; reordering the
    // JSON above would break this path.
    broken["objects"][1]["components"][1]["fields"]["topColor"] = nlohmann::json::parse(bad);
    try {
      world.loader().buildSceneFromJson(broken, "Props", "Props.json", -1);
      // Records the failure without leaving the loop, so the remaining bad colours are still
      // tried.
      ADD_FAILURE() << "accepted " << bad;
    } catch (const LoadError& e) {
      // The message must name both the field and the object, so that whoever edits the scene can
      // find the mistake.
      EXPECT_NE(std::string(e.what()).find("topColor"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Badge"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
