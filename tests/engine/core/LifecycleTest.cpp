// Frame order, activation, destroys, delayed calls and routines of the engine core.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/PoseWatch.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Overrides each lifecycle and frame hook and writes it down as "id:hook", so a test can compare
// the order of calls with a plain list of strings.
struct Recorder : Component {
  // Null until a test sets it, and note() then drops the entry. Hooks that run inside addComponent
  // are therefore missing from the log.
  std::vector<std::string>* log = nullptr;
  std::string id;
  void note(const std::string& what) {
    if (log) log->push_back(id + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

struct RoutineUser : Component {
  std::vector<double> stamps;
  // The first stamp is taken while startRoutine runs, before any wait; each later one is taken in
  // the frame that resumes the routine. The number of stamps thus tells how far it got.
  Routine waits(double a, double b) {
    stamps.push_back(world().time().time);
    co_await seconds(a);
    stamps.push_back(world().time().time);
    co_await seconds(b);
    stamps.push_back(world().time().time);
  }
  // Stops the routine from within its own step. The coroutine's state has to survive until that
  // step suspends at the next co_await, or the second stamp would run on freed memory.
  Routine stopsItself() {
    stamps.push_back(1);
    co_await nextFrame();
    stopAllRoutines();
    stamps.push_back(2);  // the current step still finishes
    co_await nextFrame();
    stamps.push_back(3);  // never reached
  }
};

// Only lateUpdate of its own; its subclass inherits that and adds a fixedUpdate.
struct LateOnly : Component {
  // Not checked for null, unlike in Recorder, so it must be set before the first frame.
  std::vector<std::string>* log = nullptr;
  void lateUpdate() override { log->push_back("late"); }
};
struct LateAndFixed : LateOnly {
  void fixedUpdate() override { log->push_back("fixed"); }
};

class WorldTest : public ::testing::Test {
 protected:
  // The empty string is the content folder and 7 the random seed, which the seed test repeats in a
  // second world.
  World world{WorldConfig{"", 7}};
  std::vector<std::string> log;
  // An object with a parent is handed over to the world through adopt. The log is set after
  // addComponent, so awake and enable of an active object go unrecorded, while those of an object
  // under an inactive parent come later and are recorded.
  Recorder& make(const std::string& id, GameObject* parent = nullptr) {
    GameObject& o = parent ? world.adopt(std::make_unique<GameObject>(world, id), parent) : world.createObject(id);
    auto& r = o.addComponent<Recorder>();
    r.log = &log;
    r.id = id;
    return r;
  }
  void frames(int n) {
    // Fifty frames make one second of game time; the frame counts in the tests below rely on that.
    for (int i = 0; i < n; ++i) world.frame(1.0 / 50.0);  // one fixed step a frame
  }
};

}  // namespace

TEST_F(WorldTest, HooksRunInFrameOrder) {
  // addComponent after the log pointer is set: awake/enable are seen from the first frame on.
  GameObject& o = world.createObject("A");
  // awake and onEnable run inside this call, while log is still null, so the expected list begins
  // with start.
  auto& r = o.addComponent<Recorder>();
  r.log = &log;
  r.id = "A";
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:start", "A:fixed", "A:update", "A:late"}));
}

// Waking waits until the object and its parents are active. The hooks then run inside setActive
// itself, without a frame in between, but start is held back until the next frame.
TEST_F(WorldTest, InactiveObjectsWakeOnActivationAndDisableOnDeactivation) {
  GameObject& parent = world.createObject("P");
  parent.setActive(false);
  Recorder& child = make("C", &parent);
  frames(1);
  EXPECT_TRUE(log.empty());
  parent.setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"C:awake", "C:enable"}));
  log.clear();
  frames(1);
  EXPECT_EQ(log.front(), "C:start");
  log.clear();
  parent.setActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"C:disable"}));
  // The child's own flag was not touched; the answer also depends on its parent.
  EXPECT_FALSE(child.isActiveAndEnabled());
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
  Recorder& r = make("A");
  Ref<GameObject> ref = r.gameObject().ref();
  world.destroy(&r.gameObject());
  // Other code may therefore still use the object during the rest of the frame in which it was
  // destroyed.
  EXPECT_TRUE(ref);  // still there until the frame ends
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "A:destroy");
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST_F(WorldTest, DestroyAfterDelayCountsGameTime) {
  Recorder& r = make("A");
  Ref<GameObject> ref = r.gameObject().ref();
  world.destroy(&r.gameObject(), 1.0);
  // 49 frames are 0.98 s, just short of the delay; the next one reaches 1.0 s.
  frames(49);
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(WorldTest, DelayedCallsByNameCancelAndStandStillAtTimeScaleZero) {
  Recorder& r = make("A");
  int calls = 0;
  r.invoke("Ping", 1.0, [&] { ++calls; });
  // Adds 100 so that a cancelled call that still ran would stand out from the single Ping.
  r.invoke("Other", 0.5, [&] { calls += 100; });
  r.cancelInvoke("Other");
  EXPECT_TRUE(r.isInvoking("Ping"));
  world.time().timeScale = 0.0;
  // Two seconds of frames, longer than Ping's delay, but at time scale 0 no game time passes.
  frames(100);
  EXPECT_EQ(calls, 0);
  world.time().timeScale = 1.0;
  frames(50);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(r.isInvoking("Ping"));
}

TEST_F(WorldTest, RepeatingCallsRunEveryInterval) {
  Recorder& r = make("A");
  int calls = 0;
  r.invokeRepeating("Tick", 1.0, 2.0, [&] { ++calls; });
  frames(50 * 7);  // 7 s: at 1, 3, 5, 7
  EXPECT_EQ(calls, 4);
  // Without a name this cancels the component's pending calls altogether. The 4 s that follow
  // would otherwise bring two more ticks, at 9 and 11 s.
  r.cancelInvoke();
  frames(200);
  EXPECT_EQ(calls, 4);
}

TEST_F(WorldTest, RoutinesWaitGameTimeExactly) {
  auto& u = world.createObject("R").addComponent<RoutineUser>();
  frames(1);
  const double t0 = world.time().time;
  u.startRoutine(u.waits(2.0, 0.0));
  // 99 frames are 1.98 s, so only the stamp from the start exists.
  frames(99);
  EXPECT_EQ(u.stamps.size(), 1u);
  frames(1);  // 2 s at 50 frames a second: the 100th frame
  ASSERT_EQ(u.stamps.size(), 2u);
  EXPECT_NEAR(u.stamps[1] - t0, 2.0, 1e-9);
  frames(1);  // seconds(0) waits one frame
  EXPECT_EQ(u.stamps.size(), 3u);
}

TEST_F(WorldTest, RoutinesStopWithTheirComponentAndMayStopThemselves) {
  auto& u = world.createObject("R").addComponent<RoutineUser>();
  u.startRoutine(u.waits(1.0, 1.0));
  // Disabling ends the routine at its first wait. The 200 frames are 4 s, twice what it needed to
  // finish.
  u.setEnabled(false);
  frames(200);
  EXPECT_EQ(u.stamps.size(), 1u);
  // Enabling does not resume the stopped routine: the final list holds just the two stamps of the
  // new one.
  u.setEnabled(true);
  u.stamps.clear();
  u.startRoutine(u.stopsItself());
  frames(5);
  EXPECT_EQ(u.stamps, (std::vector<double>{1, 2}));
}

TEST_F(WorldTest, TransformsKeepWorldPoseOnReparentAndAttachWithLocalPose) {
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B");
  a.transform().setPosition({10, 0, 0});
  a.transform().setEulerAngles({0, 90, 0});
  b.transform().setPosition({10, 0, 5});
  b.setParent(&a);
  EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(10, 0, 5)), 0.0f, 1e-4f);
  // The world offset from A to B is (0, 0, 5). A is turned +90 about Y, which takes -X to +Z, so
  // in A's space that offset is (-5, 0, 0).
  EXPECT_NEAR(glm::distance(b.transform().localPosition(), glm::vec3(-5, 0, 0)), 0.0f, 1e-4f);
  // Unlike setParent, this takes the pose as local: (0, 2, 0) under A at (10, 0, 0) gives (10, 2,
  // 0). glm::quat takes w first, so the rotation is identity and B gains A's 90 degrees, which it
  // keeps when detached.
  b.attachTo(a, {0, 2, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(10, 2, 0)), 0.0f, 1e-4f);
  b.setParent(nullptr);
  EXPECT_NEAR(glm::distance(b.transform().position(), glm::vec3(10, 2, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(b.transform().eulerAngles().y, 90.0f, 1e-3f);
  // +90 about Y turns forward (+Z) to +X.
  EXPECT_NEAR(glm::distance(a.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

namespace {
// Turns its transform to a fixed pose, counting how often it had to.
struct CountingPoser final : Transform::Poser {
  glm::vec3 position{1, 2, 3};
  glm::quat rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  int poses = 0;
  void pose(Transform& t) override {
    ++poses;
    t.setLocalPosition(position);
    t.setLocalRotation(rotation);
  }
};
}  // namespace

TEST_F(WorldTest, APoseHandedOutIsMadeOnFirstUseAndEveryReaderSeesIt) {
  GameObject& car = world.createObject("Car");
  GameObject& wheel = world.adopt(std::make_unique<GameObject>(world, "Wheel"), &car);
  GameObject& hub = world.adopt(std::make_unique<GameObject>(world, "Hub"), &wheel);
  hub.transform().setLocalPosition({0, 0, 1});
  car.transform().setPosition({10, 0, 0});
  CountingPoser poser;
  const auto expectPosed = [&] {
    EXPECT_EQ(poser.poses, 1);
    EXPECT_FALSE(wheel.transform().poseWaiting());
  };

  // Nobody looks: nothing is posed, however often it is handed out.
  for (int i = 0; i < 3; ++i) wheel.transform().poseLater(poser);
  EXPECT_EQ(poser.poses, 0);
  // Something below reads its world pose: the wheel is posed first, once.
  EXPECT_NEAR(glm::distance(hub.transform().position(), glm::vec3(12, 2, 3)), 0.0f, 1e-5f);
  expectPosed();
  EXPECT_NEAR(glm::distance(wheel.transform().localPosition(), poser.position), 0.0f, 1e-6f);

  // Every kind of use makes the waiting pose: reads of each part, the world pose, the matrix,
  // the write version, and writes (which keep the rest of the pose as posed).
  const std::vector<std::function<void(Transform&)>> uses = {
      [](Transform& t) { (void)t.localPosition(); },       [](Transform& t) { (void)t.localRotation(); },
      [](Transform& t) { (void)t.localScale(); },          [](Transform& t) { (void)t.rotation(); },
      [](Transform& t) { (void)t.localToWorld(); },        [](Transform& t) { (void)t.version(); },
      [](Transform& t) { t.setLocalPosition({5, 5, 5}); }, [](Transform& t) { t.setPosition({5, 5, 5}); },
      [](Transform& t) { t.rotate({0, 10, 0}); },
  };
  for (size_t i = 0; i < uses.size(); ++i) {
    SCOPED_TRACE(i);
    wheel.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    poser.poses = 0;
    wheel.transform().poseLater(poser);
    uses[i](wheel.transform());
    expectPosed();
  }
  // A write of the position alone keeps the posed rotation.
  wheel.transform().poseLater(poser);
  poser.poses = 0;
  wheel.transform().setLocalPosition({0, 0, 0});
  EXPECT_NEAR(std::abs(glm::dot(wheel.transform().localRotation(), poser.rotation)), 1.0f, 1e-6f);

  // The object's reparenting keeps the posed world pose.
  wheel.transform().poseLater(poser);
  poser.poses = 0;
  wheel.setParent(nullptr);
  expectPosed();
  EXPECT_NEAR(glm::distance(wheel.transform().position(), glm::vec3(11, 2, 3)), 0.0f, 1e-5f);

  // A watched transform is posed as it is handed out: its watchers hear of the write at once.
  int heard = 0;
  PoseWatch watch([&] { ++heard; });
  watch.watch(wheel);
  poser.poses = 0;
  wheel.transform().poseLater(poser);
  expectPosed();
  EXPECT_EQ(heard, 2);  // the position and the rotation
}

// Services are looked up every frame; one set (or replaced) later is seen at once, also by a
// type that had asked before it was there.
TEST_F(WorldTest, ServicesSetOrReplacedAreSeenAtOnce) {
  struct Clock {
    int id;
  };
  struct Other {};
  EXPECT_EQ(world.service<Clock>(), nullptr);
  auto first = std::make_shared<Clock>(Clock{1});
  world.setService(first);
  ASSERT_EQ(world.service<Clock>(), first.get());
  EXPECT_EQ(world.service<Other>(), nullptr);
  auto second = std::make_shared<Clock>(Clock{2});
  world.setService(second);
  ASSERT_NE(world.service<Clock>(), nullptr);
  EXPECT_EQ(world.service<Clock>()->id, 2);
  auto other = std::make_shared<Other>();
  world.setService(other);
  EXPECT_EQ(world.service<Other>(), other.get());
  EXPECT_EQ(world.service<Clock>(), second.get());
}

TEST_F(WorldTest, FindsByNameTagAndTypeSkippingInactive) {
  Recorder& r = make("Car");
  r.gameObject().setTag("Player");
  EXPECT_EQ(world.findWithTag("Player"), &r.gameObject());
  EXPECT_EQ(world.findObjectOfType<Recorder>(), &r);
  r.gameObject().setActive(false);
  EXPECT_EQ(world.find("Car"), nullptr);
  EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
  // The true argument includes inactive objects in the search.
  EXPECT_EQ(world.findObjectOfType<Recorder>(true), &r);
  EXPECT_EQ(world.findAnywhere("Car"), &r.gameObject());
}

TEST_F(WorldTest, RandomSourceIsReproducibleForASeed) {
  World other{WorldConfig{"", 7}};
  // Each world has its own random source, so drawing from one does not advance the other.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(world.random().range(0, 1000), other.random().range(0, 1000));
}

TEST_F(WorldTest, ObjectsAddedMovedOrReactivatedLaterStillGetTheirFrames) {
  Recorder& a = make("A");
  frames(2);
  log.clear();
  Recorder& b = make("B");  // added after the frame list was gathered
  GameObject& holder = world.createObject("Holder");
  holder.setActive(false);
  a.gameObject().setParent(&holder);  // moved under an inactive parent: no more frames
  frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:update"), 0);
  holder.setActive(true);
  log.clear();
  frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:update"), 1);
  world.destroy(&b.gameObject());
  frames(1);
  log.clear();
  frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:update"), 0);
}

TEST_F(WorldTest, ComponentsGetThePassesTheirTypeOrItsBasesTakePartIn) {
  // The hook mask is worked out from the type at compile time. An override inherited from a base
  // counts too, as LateAndFixed shows with lateUpdate.
  static_assert(Component::frameHooksOf<Component>() == 0u);
  static_assert(Component::frameHooksOf<LateOnly>() == Component::kLateUpdateHook);
  static_assert(Component::frameHooksOf<LateAndFixed>() == (Component::kLateUpdateHook | Component::kFixedUpdateHook));
  static_assert(Component::frameHooksOf<Recorder>() == Component::kAllFrameHooks);
  world.registry().add<LateAndFixed>("LateAndFixed");
  std::vector<std::string> seen;
  auto& a = world.createObject("A").addComponent<LateOnly>();
  a.log = &seen;
  // Covers the second way in: create() hands back a component whose static type no longer says
  // which hooks it has, so the world must know them from its registration.
  auto made = world.registry().create("LateAndFixed");
  // The cast is valid because that name was registered for this type. It comes before the move,
  // since made is empty afterwards.
  static_cast<LateAndFixed&>(*made).log = &seen;
  world.createObject("B").attachComponent(std::move(made));
  frames(1);
  // The order between the two objects is not part of the test. A gives one "late", B a "late" and
  // a "fixed".
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"fixed", "late", "late"}));
}
