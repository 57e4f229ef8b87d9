// Registrations by list: every name reaches the member of that name, members of a base class
// included, and every operation keeps the argument kind of its signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Checks that a component registered by lists of member names is wired up correctly in both
// directions: JSON fields into members, and operation names into calls. The operations append
// their name and argument to one string kept in the base, so a name wired to the wrong member
// shows up as the wrong text. The fixture registers the type first and then loads a scene that
// holds it, with a second object to pass as an argument. A separate test asks a bare registry
// twice for the same base type.
struct ProbeBase : Component {
  int inherited = 0;
  std::string calls;
  void Clear() { calls += "Clear;"; }
};

// The setters differ in parameter type, so the registration has to tell an int, a float, a string
// and an object pointer apart by signature alone.
struct Probe : ProbeBase {
  float speed = 0;
  std::string label;
  std::vector<int> counts;
  void Reset() { calls += "Reset;"; }
  void SetCount(int n) { calls += "SetCount " + std::to_string(n) + ";"; }
  void SetSpeed(float s) { calls += "SetSpeed " + std::to_string(s) + ";"; }
  void SetLabel(const std::string& s) { calls += "SetLabel " + s + ";"; }
  void SetTarget(GameObject* g) { calls += "SetTarget " + (g ? g->name() : std::string("none")) + ";"; }
};

class NamedRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<World>(WorldConfig{dir.path(), 1});
    world->registry()
        .add<Probe>("Probe")
        .fields(AERO_NAMED(Probe, inherited, speed, label, counts))
        .ops(AERO_NAMED(Probe, Clear, Reset, SetCount, SetSpeed, SetLabel, SetTarget));
    // Each value differs from its member's default, so a field that was never read cannot pass.
    // The type must already be registered, since a scene naming an unknown component fails to
    // load.
    dir.write("scenes/S.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields":
        {"inherited": 7, "speed": 2.5, "label": "fast", "counts": [1, 2]}}]}, {"name": "B"}]})");
    ASSERT_TRUE(world->loadSceneNow("S")) << world->lastLoadError();
    probe = world->find("A")->getComponent<Probe>();
  }
  testing_support::TempDir dir;
  std::unique_ptr<World> world;
  Probe* probe = nullptr;
};

TEST_F(NamedRegistration, EachFieldNameLoadsItsOwnMemberAndNoOther) {
  const TypeInfo& info = *world->registry().find("Probe");
  std::vector<std::string> names;
  for (auto& [name, read] : info.fields) names.push_back(name);
  // The registry walks its fields in name order, not in the order listed at registration.
  // Comparing the whole list also catches a field that should not be there.
  EXPECT_EQ(names, (std::vector<std::string>{"counts", "inherited", "label", "speed"}));
  EXPECT_EQ(probe->inherited, 7);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->label, "fast");
  EXPECT_EQ(probe->counts, (std::vector<int>{1, 2}));
}

TEST_F(NamedRegistration, EachOperationCallsItsOwnMemberWithTheKindOfItsSignature) {
  struct OpCase {
    const char* name;
    ArgKind kind;
    OpArg arg;
    const char* call;
  };
  // The expected text carries the argument as well: std::to_string prints a float with six
  // decimals, so 1.5 is logged as 1.500000.
  const OpCase cases[] = {
      {"Clear", ArgKind::None, {}, "Clear;"},
      {"Reset", ArgKind::None, {}, "Reset;"},
      {"SetCount", ArgKind::Int, 3, "SetCount 3;"},
      {"SetSpeed", ArgKind::Float, 1.5f, "SetSpeed 1.500000;"},
      {"SetLabel", ArgKind::String, std::string("slow"), "SetLabel slow;"},
      {"SetTarget", ArgKind::Object, refTo(world->find("B")), "SetTarget B;"},
  };
  const TypeInfo& info = *world->registry().find("Probe");
  // Catches an operation registered without a row in the table, which the loop would miss.
  EXPECT_EQ(info.operations.size(), std::size(cases));
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(info.operations.count(c.name));
    EXPECT_EQ(info.operations.at(c.name).kind, c.kind);
    probe->calls.clear();
    EXPECT_EQ(invokeOperation(world->registry(), *probe, c.name, c.arg), "");
    EXPECT_EQ(probe->calls, c.call);
  }
}

}  // namespace

// A base type that two registry files build on is filled once: the second asker gets the very type
// the first registered, not a fresh one that would drop what the first had added to it.
TEST(TypeRegistryOnce, ABaseTypeIsFilledByTheFirstAskerAndHandedBackToTheNext) {
  TypeRegistry registry;
  int fills = 0;
  auto registerBase = [&] {
    return &registry.addOnce<ProbeBase>("ProbeBase", [&](TypeBuilder<ProbeBase> t) {
      ++fills;
      t.fields(AERO_NAMED(ProbeBase, inherited)).ops(AERO_NAMED(ProbeBase, Clear));
    });
  };
  const TypeInfo* first = registerBase();
  // Passes an equal but new filling function; fills staying at 1 shows that it was not run.
  const TypeInfo* second = registerBase();
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, registry.find("ProbeBase"));
  EXPECT_TRUE(first->fields.count("inherited"));
  EXPECT_TRUE(first->operations.count("Clear"));
}
