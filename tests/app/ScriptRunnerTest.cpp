// The script driver: commands, exit statuses and the messages of failures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/aerotrack/GameHost.h"
#include "apps/aerotrack/ScriptCommand.h"
#include "apps/aerotrack/ScriptRunner.h"
#include "engine/core/TypeRegistry.h"
#include "support/TempDir.h"

using aerotrack::GameHost;
using aerotrack::ScriptRunner;

namespace {

// Runs short scripts against a GameHost booted from a two-scene content folder that is written
// anew for each fixture test, and checks the status and failure text that come back. The fixture
// writes the scenes, registers Counter, the component the scripts call and the Go button triggers,
// and only then boots. Scripts run in one test share that host, so frames, scene and settings
// carry over from one to the next. The last test needs no host: it holds the command table against
// the README.
struct Counter : engine::Component {
  int hits = 0;
  void Hit() { ++hits; }
  void Add(int n) { hits += n; }
  // The index counts through the scenes array of build.json from 0, so 1 is Menu.
  void GoNext() { world().loadScene(1); }
  void Scale(float f) { hits = static_cast<int>(f); }
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Declared before the host, so it is destroyed after it and the folder object outlives the game
  // reading from it.
  testing_support::TempDir content;
  std::unique_ptr<GameHost> host;
  void SetUp() override {
    // The order matters: the host starts in Boot, and Counter's GoNext loads Menu by its position
    // in this list.
    content.write("build.json", R"({"scenes": ["Boot", "Menu"]})");
    // Each object serves a script case: Go is wired to GoNext, Locked cannot be pressed although
    // it is active, Hidden is inactive, and Label holds a text with a space in it.
    content.write("scenes/Boot.json", R"({"objects": [
      {"name": "Counter", "components": [{"type": "Counter"}]},
      {"name": "Canvas", "children": [
        {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
           {"target": "@Counter", "component": "Counter", "operation": "GoNext"}]}}]},
        {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
        {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Total 700"}}]}]}]})");
    content.write("scenes/Menu.json", R"({"objects": [{"name": "MenuRoot"}]})");
    aerotrack::HostOptions opts;
    opts.contentDir = content.path();
    host = std::make_unique<GameHost>(opts);
    // The Boot scene names Counter as a component type, so the type and its operations are
    // registered before boot.
    host->world()
        .registry()
        .add<Counter>("Counter")
        .op("Hit", &Counter::Hit)
        .op("Add", &Counter::Add)
        .op("GoNext", &Counter::GoNext)
        .op("Scale", &Counter::Scale);
    std::string err;
    ASSERT_TRUE(host->boot(&err)) << err;
  }
  // Gives each script a fresh runner on the shared host. The name t.script is what failure
  // messages put before the line number, and a null failure means the caller wants only the
  // status.
  int run(const std::string& script, std::string* failure = nullptr) {
    ScriptRunner runner(*host);
    std::istringstream in(script);
    const int status = runner.run(in, "t.script");
    if (failure) *failure = runner.failure();
    return status;
  }
};

}  // namespace

// The text to expect runs to the end of its line, spaces included. Pressing Go reaches Menu
// through the button's onClick, and MenuRoot, which exists only in that scene, shows that the
// change took place.
TEST_F(ScriptRunnerTest, PlaysAFlowAcrossScenes) {
  EXPECT_EQ(run("# a comment\nexpect-text Label Total 700\ncall Counter.Add 5\nset-setting TotalPoints 12\n"
                "expect-setting TotalPoints 12\npress Canvas/Go\nwait-scene Menu 1\nexpect-scene Menu\n"
                "expect-active MenuRoot true\n"),
            ScriptRunner::Ok);
}

struct Case {
  const char* script;
  int status;
  // A part of the failure text, not the whole of it.
  const char* message;
};

class ScriptRunnerCases : public ScriptRunnerTest, public ::testing::WithParamInterface<Case> {};

// Each case gets a host of its own from SetUp, so no case sees what another one did.
TEST_P(ScriptRunnerCases, ExitStatusAndMessage) {
  std::string failure;
  EXPECT_EQ(run(GetParam().script, &failure), GetParam().status);
  EXPECT_NE(failure.find(GetParam().message), std::string::npos) << failure;
}

// ScriptError is for lines that cannot be understood or name something unknown, ExpectationFailed
// for well-formed lines the game did not satisfy. TotalPoints reads 0 here because nothing has set
// it.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ScriptRunnerCases,
    ::testing::Values(Case{"wait 1\nfly away\n", ScriptRunner::ScriptError, "t.script:2: unknown command fly"},
                      Case{"wait soon\n", ScriptRunner::ScriptError, "usage: wait SECONDS"},
                      Case{"press Locked\n", ScriptRunner::ExpectationFailed, "not interactable"},
                      Case{"press Hidden\n", ScriptRunner::ExpectationFailed, "inactive"},
                      Case{"press Nobody\n", ScriptRunner::ExpectationFailed, "no such object"},
                      Case{"expect-setting TotalPoints 700\n", ScriptRunner::ExpectationFailed,
                           "expected TotalPoints = 700, saw 0"},
                      Case{"wait-scene Menu 0.5\n", ScriptRunner::ExpectationFailed, "saw Boot"},
                      Case{"expect-text Label Total 800\n", ScriptRunner::ExpectationFailed, "saw \"Total 700\""},
                      Case{"call Counter.Add many\n", ScriptRunner::ScriptError, "takes an integer"},
                      Case{"call Nope.Hit\n", ScriptRunner::ScriptError, "unknown component type Nope"},
                      Case{"hold jump 1\n", ScriptRunner::ScriptError, "unknown input jump"},
                      Case{"expect-event playBtn_click\n", ScriptRunner::ExpectationFailed, "not sent"},
                      Case{"expect-log never logged\n", ScriptRunner::ExpectationFailed, "a log line containing"}));

// Numbers that are not finite, or so large that a run would never end, are script errors.
INSTANTIATE_TEST_SUITE_P(
    BadNumbers, ScriptRunnerCases,
    ::testing::Values(Case{"wait-scene Menu nan\n", ScriptRunner::ScriptError,
                           "t.script:1: usage: wait-scene NAME SECONDS"},
                      Case{"wait-active Label nan\n", ScriptRunner::ScriptError, "usage: wait-active PATH SECONDS"},
                      Case{"wait-active Label inf\n", ScriptRunner::ScriptError, "usage: wait-active"},
                      Case{"wait nan\n", ScriptRunner::ScriptError, "usage: wait SECONDS"},
                      Case{"wait inf\n", ScriptRunner::ScriptError, "usage: wait SECONDS"},
                      Case{"wait 1e300\n", ScriptRunner::ScriptError, "SECONDS from 0 to 3600"},
                      Case{"wait -5\n", ScriptRunner::ScriptError, "usage: wait SECONDS"},
                      Case{"wait-scene Menu 3601\n", ScriptRunner::ScriptError, "usage: wait-scene"},
                      Case{"hold accelerate nan\n", ScriptRunner::ScriptError, "usage: hold INPUT SECONDS"},
                      Case{"wait-frames 99999999\n", ScriptRunner::ScriptError, "usage: wait-frames N"},
                      Case{"wait-frames -1\n", ScriptRunner::ScriptError, "usage: wait-frames N"},
                      Case{"touches -1\n", ScriptRunner::ScriptError, "usage: touches N"},
                      Case{"pointer down nan 3\n", ScriptRunner::ScriptError, "usage: pointer"},
                      Case{"pointer drag 1e300 3\n", ScriptRunner::ScriptError, "usage: pointer"},
                      Case{"set-setting TotalPoints 4294967296\n", ScriptRunner::ScriptError, "usage: set-setting"},
                      Case{"expect-setting TotalPoints nan\n", ScriptRunner::ScriptError, "usage: expect-setting"},
                      Case{"call Counter.Scale nan\n", ScriptRunner::ScriptError, "Scale takes a finite number"},
                      Case{"call Counter.Scale 1e300\n", ScriptRunner::ScriptError, "Scale takes a finite number"}));

// Had the first line run, its one second would have added 60 frames; an unchanged count shows that
// the bad second line was found before anything was played.
TEST_F(ScriptRunnerTest, ABadLineStopsTheScriptBeforeAnyOfItRuns) {
  const auto frames = host->world().time().frameCount;
  std::string failure;
  EXPECT_EQ(run("wait 1\nwait-scene Menu nan\n", &failure), ScriptRunner::ScriptError);
  EXPECT_NE(failure.find("t.script:2:"), std::string::npos) << failure;
  EXPECT_EQ(host->world().time().frameCount, frames);
}

TEST_F(ScriptRunnerTest, AFolderOrAMissingFileIsNoScript) {
  testing_support::TempDir dir;
  // The folder does exist, so a check for existence alone would let it through.
  for (const auto& path : {dir.path(), dir / "missing.script"}) {
    ScriptRunner runner(*host);
    EXPECT_EQ(runner.runFile(path.string()), ScriptRunner::ScriptError) << path;
    EXPECT_NE(runner.failure().find("cannot read script"), std::string::npos) << runner.failure();
  }
}

TEST_F(ScriptRunnerTest, WaitAdvancesRealTimeFrameByFrame) {
  const auto frames = host->world().time().frameCount;
  EXPECT_EQ(run("wait 2.5\n"), ScriptRunner::Ok);
  // The host steps 60 frames to the second: 2.5 * 60 = 150. The difference is taken so that frames
  // run before the script do not count.
  EXPECT_EQ(host->world().time().frameCount - frames, 150);
}

// Brings an object "Late" into the scene, takes it away and brings another one, frame by frame.
struct Stage : engine::Component {
  int frame = 0;
  void update() override {
    ++frame;
    engine::World& w = world();
    // Created inactive, so a wait that asked only whether the object exists would end here, at
    // frame 5, instead of at frame 20.
    if (frame == 5) w.createObject("Late").setActive(false);
    // Takes away the object the wait may already have found, so a pointer kept from an earlier
    // frame would dangle. The lookup finds Late although it is inactive.
    if (frame == 10) w.destroy(w.findAnywhere("Late"));
    if (frame == 20) w.createObject("Late");
    if (frame == 30) w.findAnywhere("Late")->setActive(false);
  }
};

// wait-active keeps what it found between frames: it still sees objects that appear, go away and
// come back, and one that is switched off again after it was seen.
TEST_F(ScriptRunnerTest, WaitActiveFollowsObjectsThatComeAndGo) {
  auto& stage = host->world().createObject("Stage").addComponent<Stage>();
  EXPECT_EQ(run("wait-active Late 1\n"), ScriptRunner::Ok);
  // Frame 20 is the first with an active Late, well inside the limit of 1 s, or 60 frames.
  EXPECT_EQ(stage.frame, 20);
  // Goes on to frame 32, past the switch-off at frame 30.
  EXPECT_EQ(run("wait-frames 12\n"), ScriptRunner::Ok);
  std::string failure;
  // 0.2 s is 12 frames, up to about frame 44, and Late stays inactive throughout.
  EXPECT_EQ(run("wait-active Late 0.2\n", &failure), ScriptRunner::ExpectationFailed);
  EXPECT_NE(failure.find("Late active within 0.2 s"), std::string::npos) << failure;
}

namespace {

// The README's list of script commands is the command table's, line for line, and every
// command of the table is one the parser takes (so the list cannot name a command that fails).
TEST(ScriptCommandTable, TheReadmeListsExactlyTheTablesCommands) {
  std::ifstream in(std::string(AEROTRACK_TEST_DIR) + "/../README.md");
  ASSERT_TRUE(in) << "README.md next to tests/";
  std::string line, block;
  bool inScripts = false, inBlock = false;
  while (std::getline(in, line)) {
    // Any other second-level heading ends the section; a "### " line does not match the prefix and
    // leaves it open.
    if (line.starts_with("## ")) inScripts = line == "## Scripts";
    if (!inScripts) continue;
    // Matching only the start allows a language name after the opening fence. The second fence
    // ends the reading, so only the section's first block counts.
    if (line.starts_with("```")) {
      if (inBlock) break;
      inBlock = true;
      continue;
    }
    // getline drops the newline, so it is put back to compare with a list that ends every line
    // with one.
    if (inBlock) block += line + "\n";
  }
  EXPECT_EQ(block, aerotrack::scriptCommandList()) << "the block under \"## Scripts\" in README.md should read:\n"
                                                   << aerotrack::scriptCommandList();
  for (const auto& c : aerotrack::scriptCommands()) {
    EXPECT_NE(c.run, nullptr) << c.name;
    // A form shorter than its name gives a shorter string here and fails the comparison.
    EXPECT_EQ(std::string(c.form).substr(0, std::string(c.name).size()), c.name) << "a form starts with its name";
    // Compares addresses: if two entries shared a name, the lookup could return only one of them
    // and the other would fail.
    EXPECT_EQ(aerotrack::findScriptCommand(c.name), &c) << c.name << " is in the table once";
  }
  EXPECT_EQ(aerotrack::findScriptCommand("fly"), nullptr);
}

}  // namespace
