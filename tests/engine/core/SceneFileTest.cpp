// Scene files: fields, references, bindings, templates, load errors and scene changes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Exercises scene loading end to end: JSON is written to a temporary content folder, the world
// loads it, and the tests look at the resulting objects or at the error text. A probe component
// carries fields of many kinds and operations for buttons to call, and its awake hook leaves a
// mark on the object it refers to. The fixture registers the engine's types and the probe before
// any load and supplies one template, props/Crate. Immediate loads report their result directly,
// while requested ones take effect as frames run. Later tests cover scene changes, changed files,
// and templates that loop or nest too deeply.
struct Probe : Component {
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  glm::vec3 offset{0.0f};
  Ref<GameObject> panel;
  Ref<Probe> buddy;
  std::vector<Ref<GameObject>> items;
  TemplateRef prefab;
  int pings = 0;
  GameObject* lastShown = nullptr;
  static inline int awakeCount = 0;
  // The added "!" is the evidence the tests look for: "Panel!" and "Lid!" exist only once this
  // hook has run with its reference in place. Each probe that wakes adds one, so two probes
  // sharing a panel would leave "!!".
  void awake() override {
    ++awakeCount;
    // References are resolved before any hook runs.
    if (panel) panel->setName(panel->name() + "!");
  }
  void Ping() { ++pings; }
  void Add(int n) { count += n; }
  // Accepts null, which is recorded like any other argument but activates nothing.
  void Show(GameObject* o) {
    lastShown = o;
    if (o) o->setActive(true);
  }
  void Go(const std::string& scene) { world().loadScene(scene); }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Must outlive the world, which loads from this folder, so it is declared first and destroyed
  // last.
  testing_support::TempDir dir;
  std::unique_ptr<World> world;
  void SetUp() override {
    world = std::make_unique<World>(WorldConfig{dir.path(), 1});
    registerEngineTypes(world->registry());
    world->registry()
        .add<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("panel", &Probe::panel)
        .field("buddy", &Probe::buddy)
        .field("items", &Probe::items)
        .field("prefab", &Probe::prefab)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add)
        .op("Show", &Probe::Show)
        .op("Go", &Probe::Go);
    // The reference "@Crate/Lid" starts at the template's own root, so each copy has to resolve it
    // within itself. The tag lets a test count the copies.
    dir.write("templates/props/Crate.json",
              R"({"template": "Crate", "object": {"name": "Crate", "tag": "box", "components": [{"type": "Probe",
                  "fields": {"panel": "@Crate/Lid"}}], "children": [{"name": "Lid"}]}})");
  }
  // Returns the message even when the load wrongly succeeds, because EXPECT_FALSE does not end the
  // test. The fixed name Bad.json is what the error cases search for.
  std::string loadError(const std::string& sceneJson) {
    dir.write("scenes/Bad.json", sceneJson);
    EXPECT_FALSE(world->loadSceneNow("Bad"));
    return world->lastLoadError();
  }
};

// The panel starts inactive so that the Show binding has a visible effect, and the button's three
// bindings each carry a different kind of argument: none, an integer and an object reference.
// References use the names written in the file, although the panel is renamed once the probe
// wakes.
const char* kMenu = R"({"scene": "Menu", "objects": [
  {"name": "Manager", "components": [{"type": "Probe", "fields": {
     "count": 3, "speed": 0.5, "flag": true, "label": "hi", "offset": [1, 2, 3],
     "panel": "@Canvas/Panel", "buddy": "@Other", "items": ["@Canvas", "@Canvas/Panel"], "prefab": "props/Crate"}}]},
  {"name": "Other", "components": [{"type": "Probe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "active": false},
    {"name": "Btn", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "@Manager", "component": "Probe", "operation": "Ping"},
      {"target": "@Manager", "component": "Probe", "operation": "Add", "arg": 4},
      {"target": "@Manager", "component": "Probe", "operation": "Show", "arg": "@Canvas/Panel"}]}}]}]}
]})";

}  // namespace

TEST_F(SceneFileTest, FieldsReferencesAndBindingsLoad) {
  dir.write("scenes/Menu.json", kMenu);
  ASSERT_TRUE(world->loadSceneNow("Menu")) << world->lastLoadError();
  auto* m = world->find("Manager")->getComponent<Probe>();
  EXPECT_EQ(m->count, 3);
  EXPECT_FLOAT_EQ(m->speed, 0.5f);
  EXPECT_TRUE(m->flag);
  EXPECT_EQ(m->label, "hi");
  EXPECT_EQ(m->offset, glm::vec3(1, 2, 3));
  ASSERT_TRUE(m->panel);
  EXPECT_EQ(m->panel->name(), "Panel!");
  EXPECT_EQ(m->buddy.get(), world->find("Other")->getComponent<Probe>());
  ASSERT_EQ(m->items.size(), 2u);
  EXPECT_EQ(m->items[1].get(), m->panel.get());
  auto* btn = world->find("Canvas/Btn")->getComponent<Button>();
  // One click runs all three bindings: Ping brings pings to 1, Add raises count from the loaded 3
  // by 4 to 7, and Show activates the panel.
  EXPECT_TRUE(btn->click().empty());
  EXPECT_EQ(m->pings, 1);
  EXPECT_EQ(m->count, 7);
  EXPECT_TRUE(m->panel->activeSelf());
}

TEST_F(SceneFileTest, TemplatesInstantiateWithTheirOwnReferences) {
  dir.write("scenes/Menu.json", kMenu);
  ASSERT_TRUE(world->loadSceneNow("Menu"));
  GameObject* a = world->instantiate("props/Crate", {1, 0, 0});
  GameObject* b = world->instantiate("props/Crate", {2, 0, 0});
  ASSERT_TRUE(a && b);
  // Each copy is compared with its own lid. Had the second resolved to the first copy's lid, its
  // own would still be called "Lid" and the lookup of "Lid!" in it would find nothing.
  EXPECT_EQ(a->getComponent<Probe>()->panel.get(), a->findChild("Lid!"));
  EXPECT_EQ(b->getComponent<Probe>()->panel.get(), b->findChild("Lid!"));
  EXPECT_EQ(world->findAllWithTag("box").size(), 2u);
  EXPECT_EQ(world->instantiate("props/Nope"), nullptr);
}

TEST_F(SceneFileTest, AnOverrideRetunesTheTemplatesOwnComponent) {
  // Two entries of the same type, told apart by "override": the first changes the probe that came
  // with the template, the second adds another probe to the object.
  dir.write("scenes/Yard.json", R"({"objects": [{"name": "BigCrate", "template": "props/Crate", "components": [
      {"type": "Probe", "override": true, "fields": {"count": 9}}, {"type": "Probe", "fields": {"count": 2}}]}]})");
  ASSERT_TRUE(world->loadSceneNow("Yard")) << world->lastLoadError();
  const auto probes = world->find("BigCrate")->getComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);  // the template's, overridden, and one added after it
  EXPECT_EQ(probes[0]->count, 9);
  // The override names only count, so the panel reference set by the template must survive it.
  EXPECT_EQ(probes[0]->panel.get(), world->find("BigCrate")->findChild("Lid!"));
  EXPECT_EQ(probes[1]->count, 2);
}

struct BadCase {
  const char* name;
  const char* json;
  const char* mentions;  // the object path or problem the message must name
};

// Adds the parameter to the existing fixture through WithParamInterface, so that SceneFileTest
// itself stays usable with plain TEST_F.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SceneFileErrors, NameTheFileTheObjectAndTheProblem) {
  const BadCase& c = GetParam();
  const std::string msg = loadError(c.json);
  EXPECT_NE(msg.find("Bad.json"), std::string::npos) << msg;
  EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
}

// The number cases sit where a careless conversion would give a plausible value. 4294967296 is
// 2^32 and would wrap to 0 in 32 bits, for a layer even a valid one; 4294967300 would arrive as 4;
// 18446744073709551615, which is 2^64 - 1, would become -1; and -2147483649 is one below the
// smallest 32-bit int. 1e300 fits a double but not a float, whose largest value is about 3.4e38,
// and -1e39 is past that limit on the negative side.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{"malformed", R"({"scene": "Bad", "objects": [ {"name": "A",, ]})", "malformed JSON"},
        BadCase{"unknownComponent",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                "A/B: unknown component type \"Nope\""},
        BadCase{"unknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"cnt": 1}}]}]})",
                "A: component Probe has no field \"cnt\""},
        BadCase{"unresolved",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"panel": "@Nowhere/X"}}]}]})",
                "A: field \"panel\": reference \"@Nowhere/X\" does not resolve"},
        BadCase{"wrongType",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "three"}}]}]})",
                "A: field \"count\": expected an integer"},
        BadCase{
            "badBinding",
            R"({"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"onClick": [{"target": "@A", "component": "Probe", "operation": "Fly"}]}}]}]})",
            "has no operation Fly"},
        BadCase{"unknownTemplate", R"({"objects": [{"name": "A", "template": "props/None"}]})", "A: unknown template"},
        BadCase{"overrideNothing",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "override": true}]}]})",
                "A: no Probe to override"},
        BadCase{"noName", R"({"objects": [{"components": []}]})", "every object needs a \"name\""},
        BadCase{"hugeInteger",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 4294967296}}]}]})",
                "A: field \"count\": integer out of range"},
        BadCase{"hugeFloat",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1e300}}]}]})",
                "A: field \"speed\": number out of range"},
        BadCase{"hugeVector", R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
                "A: field \"position\": number out of range"},
        BadCase{"negativeCount",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": -2147483649}}]}]})",
                "A: field \"count\": integer out of range"},
        BadCase{
            "hugeUnsigned",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 18446744073709551615}}]}]})",
            "A: field \"count\": integer out of range"},
        BadCase{
            "hugeArgument",
            R"({"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"onClick": [{"target": "@A", "component": "Probe", "operation": "Add", "arg": 4294967300}]}}]}]})",
            "integer out of range"},
        BadCase{"layerThatWrapsToZero", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                "A: \"layer\" must be an integer 0 … 31"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, AFailedLoadLeavesTheRunningSceneAlone) {
  dir.write("scenes/Menu.json", kMenu);
  ASSERT_TRUE(world->loadSceneNow("Menu"));
  dir.write("scenes/Broken.json", "{");
  // The two requests fail at different times: a scene without a file is refused at the call, while
  // one whose file exists is accepted and its malformed content comes to light only when the frame
  // carries out the load.
  EXPECT_FALSE(world->loadScene("Missing"));
  EXPECT_TRUE(world->loadScene("Broken"));
  world->frame(0.02);
  ASSERT_NE(world->activeScene(), nullptr);
  EXPECT_EQ(world->activeScene()->name(), "Menu");
  EXPECT_NE(world->find("Manager"), nullptr);
}

TEST_F(SceneFileTest, SingleAdditiveAsyncAndKeptObjects) {
  dir.write("scenes/Menu.json", kMenu);
  dir.write("scenes/Level.json", R"({"objects": [{"name": "Deck", "tag": "level"}]})");
  dir.write("scenes/Game.json", R"({"objects": [{"name": "Hud"}]})");
  // Gives the scenes their build indices by position: Menu is 0 and Game is 1, the number used for
  // the load below. Level is left out and is loaded by name.
  world->setBuildList({"Menu", "Game"});
  ASSERT_TRUE(world->loadSceneNow("Menu"));
  GameObject& keeper = world->createObject("AdsKeeper");
  world->keepAcrossLoads(keeper);
  // The last argument asks for an asynchronous load, which takes one frame more than the plain
  // requests further down: Menu is still active after the first frame and Game replaces it in the
  // second.
  ASSERT_TRUE(world->loadScene(1, LoadMode::Single, true));
  world->frame(0.02);
  EXPECT_EQ(world->activeScene()->name(), "Menu");  // asynchronous: the end of the next frame
  world->frame(0.02);
  EXPECT_EQ(world->activeScene()->name(), "Game");
  EXPECT_EQ(world->activeScene()->buildIndex(), 1);
  EXPECT_EQ(world->find("Manager"), nullptr);
  EXPECT_NE(world->find("AdsKeeper"), nullptr);
  world->loadScene("Level", LoadMode::Additive);
  world->frame(0.02);
  // An additive load leaves the active scene as it was; only the objects of the new one join the
  // world.
  EXPECT_EQ(world->activeScene()->name(), "Game");
  EXPECT_NE(world->findWithTag("level"), nullptr);
  world->loadScene("Game");  // reloading the active scene drops the additive one
  world->frame(0.02);
  EXPECT_EQ(world->findWithTag("level"), nullptr);
  EXPECT_EQ(world->scenes().size(), 1u);
}

TEST_F(SceneFileTest, NamesCannotLeaveTheContentFolder) {
  // A well-formed scene just above the scenes folder, exactly where "../secret" would lead, so the
  // refusal cannot be put down to a missing or broken file.
  dir.write("secret.json", R"({"objects": []})");
  EXPECT_FALSE(world->loadScene("../secret"));
  EXPECT_EQ(world->instantiate("../../secret"), nullptr);
}

// Loads after the first build from the document read last time, but only while the file is the
// same: a rewritten file is read again, and a damaged or removed one is an error, never the last
// good copy.
TEST_F(SceneFileTest, AReloadReadsTheFileAgainOnceItChanged) {
  const auto file = dir.write("scenes/Yard.json", R"({"objects": [{"name": "One"}]})");
  ASSERT_TRUE(world->loadSceneNow("Yard"));
  // Loaded again with the file untouched, the case in which the document already read may be used
  // for the build.
  ASSERT_TRUE(world->loadSceneNow("Yard"));
  EXPECT_NE(world->findAnywhere("One"), nullptr);
  // This text differs in length from the first, so the change shows in the file's size whatever
  // its time stamp says.
  dir.write("scenes/Yard.json", R"({"objects": [{"name": "Two"}, {"name": "Three"}]})");
  ASSERT_TRUE(world->loadSceneNow("Yard"));
  EXPECT_EQ(world->findAnywhere("One"), nullptr);
  EXPECT_NE(world->findAnywhere("Three"), nullptr);
  // The same length written again, a second later.
  const auto written = std::filesystem::last_write_time(file);
  // "Tw0" ends in a zero and is as long as "Two", so the size gives nothing away and only the
  // write time can. The time is set by hand because two quick writes might otherwise get the same
  // stamp on a coarse file clock.
  dir.write("scenes/Yard.json", R"({"objects": [{"name": "Tw0"}, {"name": "Three"}]})");
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  ASSERT_TRUE(world->loadSceneNow("Yard"));
  EXPECT_NE(world->findAnywhere("Tw0"), nullptr);
  // Good copies of this scene were loaded just before, so a success here or after the removal
  // would mean an outdated document had been used.
  dir.write("scenes/Yard.json", "{");
  EXPECT_FALSE(world->loadSceneNow("Yard"));
  EXPECT_NE(world->lastLoadError().find("malformed JSON"), std::string::npos) << world->lastLoadError();
  std::filesystem::remove(file);
  EXPECT_FALSE(world->loadSceneNow("Yard"));
}

// Malformed content that would recurse without end is a load error naming the file and object.
TEST_F(SceneFileTest, ATemplateThatIncludesItselfIsALoadError) {
  dir.write("templates/loop/Self.json",
            R"({"object": {"name": "Self", "children": [{"name": "Inner", "template": "loop/Self"}]}})");
  // A loop over two files: A is built on B, and a child of B is built on A again. Neither file
  // names itself, so the loader has to remember the whole chain of open templates to notice.
  dir.write("templates/loop/A.json", R"({"object": {"name": "A", "template": "loop/B"}})");
  dir.write("templates/loop/B.json",
            R"({"object": {"name": "B", "children": [{"name": "Deep", "template": "loop/A"}]}})");
  std::string msg =
      loadError(R"({"objects": [{"name": "Yard", "children": [{"name": "S", "template": "loop/Self"}]}]})");
  // The message is nested: first the scene object that asked for the template, then the template
  // file and the object inside it where the loop closes.
  EXPECT_NE(msg.find("Yard/S: template failed to load"), std::string::npos) << msg;
  EXPECT_NE(msg.find("Self.json: Self/Inner: template \"loop/Self\" includes itself (loop/Self > loop/Self)"),
            std::string::npos)
      << msg;
  msg = loadError(R"({"objects": [{"name": "Yard", "template": "loop/A"}]})");
  // The file named is B.json, where the repeated include stands, and the chain in brackets runs
  // from the first loop/A to the second.
  EXPECT_NE(msg.find("B.json: B/Deep: template \"loop/A\" includes itself (loop/A > loop/B > loop/A)"),
            std::string::npos)
      << msg;
  EXPECT_EQ(world->instantiate("loop/B"), nullptr);  // at run time too
}

TEST_F(SceneFileTest, ObjectsNestedTooDeeplyAreALoadError) {
  std::string deep;
  // Each turn opens an object and its children list, and the second loop closes both with "]}", so
  // the text is valid JSON and only its depth can be at fault.
  for (int i = 0; i < 20000; ++i) deep += R"({"name": "N", "children": [)";
  deep += R"({"name": "Leaf"})";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  const std::string msg = loadError(R"({"objects": [)" + deep + "]}");
  // Only the start of the message is printed on a failure, as it may hold a long object path.
  EXPECT_NE(msg.find("objects nest deeper than 128 levels"), std::string::npos) << msg.substr(0, 300);
  EXPECT_NE(msg.find(": N/N/N/N"), std::string::npos) << msg.substr(0, 300);

  // Through a chain of templates, each holding the next.
  for (int i = 0; i < 200; ++i)
    dir.write("templates/chain/T" + std::to_string(i) + ".json",
              R"({"object": {"name": "T", "template": "chain/T)" + std::to_string(i + 1) + "\"}}");
  // Ends the chain that T199 points to. With no loop and no missing template, the 200 steps from
  // T0 can fail only by their depth, although no object here has a child: a template inside a
  // template counts towards the 128 levels too.
  dir.write("templates/chain/T200.json", R"({"object": {"name": "End"}})");
  EXPECT_NE(loadError(R"({"objects": [{"name": "Start", "template": "chain/T0"}]})").find("deeper than 128"),
            std::string::npos);
}
