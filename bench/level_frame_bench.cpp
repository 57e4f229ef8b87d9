// Window frames of the real levels as a player reaches them (stunt level 1, race level 1, the
// city), the driving bot at the wheel, at 1280x720 and quality 2: the frame rate, the time our
// code spends on a frame (the game's frame, gathering the scene, the UI) and what the drawing
// costs. The target is 60 fps with our drawing share under 2 ms.
// Run under a display (xvfb-run for Mesa's software renderer); set AEROTRACK_BENCH_SHOT to a
// path prefix to keep a picture of each level's last benchmarked frame.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "apps/aerotrack/Autopilot.h"
#include "apps/aerotrack/GameHost.h"
#include "engine/core/World.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/window/GameWindow.h"
#include "game/ClassValues.h"
#include "game/foundation/LevelLoadAd.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of every thread of the process so far (the software renderer draws on many),
// in ms: steadier than the wall clock on a busy machine.
double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3);
}

enum Level { kStunt, kRace, kCity };

class LevelRun {
 public:
  explicit LevelRun(Level level) {
    game::ClassValues::reset();
    game::LevelLoadAd::LoadAdBool = false;  // no level-load interstitial covers the level
    engine::WindowOptions o;
    o.vsync = false;
    window_ = engine::GameWindow::open(o, &why_);
    if (!window_) return;
    aerotrack::HostOptions options;
    options.device.memoryMB = 2048;  // the middle quality, as the menu picks it
    options.adFillRate = 0.0;
    host_ = std::make_unique<aerotrack::GameHost>(options);
    ready_ = reach(level);
  }
  ~LevelRun() {
    host_.reset();  // the world goes before the window whose GL objects drew it
    window_.reset();
  }
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }
  engine::GameWindow& window() { return *window_; }

  // One windowed frame; returns the time the game's own frame took (ms).
  double frame() {
    window_->pollEvents(host_->world());
    const auto t0 = Clock::now();
    host_->frame();
    const double sim = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    window_->draw(host_->world());
    return sim;
  }

 private:
  std::string scene() { return host_->world().activeScene() ? host_->world().activeScene()->name() : "none"; }
  bool visible(const std::string& name) {
    engine::GameObject* o = host_->world().findAnywhere(name);
    return o && o->activeInHierarchy();
  }
  bool press(const std::string& name) {
    engine::GameObject* o = host_->world().findAnywhere(name);
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    if (!b || !b->pressable()) return fail("cannot press " + name + " in " + scene());
    b->click();
    host_->frame();
    return true;
  }
  bool waitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
    return host_->advanceUntil(done, seconds) || fail("no " + what + " in " + scene());
  }
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }
  bool reach(Level level) {
    if (level == kCity) host_->settings().setInt("MoveToCity", 1);
    if (level == kRace) host_->settings().setInt("UnlockedLevels", 9);
    if (!host_->boot(&why_)) return false;
    if (!waitFor([this] { return scene() == "MainMenu"; }, 6.0, "main menu")) return false;
    host_->advance(0.5);
    if (visible("PolicyYesBtn") && !press("PolicyYesBtn")) return false;
    if (!press("MenuPlayBtn")) return false;
    switch (level) {
      case kStunt:
        if (!press("StuntModeBtn") || !press("StuntLevel1")) return false;
        if (!waitFor([this] { return scene() == "Game"; }, 5.0, "stunt scene")) return false;
        if (!waitFor([this] { return visible("ButtonsBtn"); }, 1.0, "controls panel") || !press("ButtonsBtn"))
          return false;
        if (!waitFor([this] { return visible("SkipButton"); }, 5.0, "intro") || !press("SkipButton")) return false;
        break;
      case kRace:
        if (!press("RaceModeBtn") || !press("RaceLevel1")) return false;
        if (!waitFor(
                [this] {
                  return scene() == "SecondMode" && visible("AccelBtn") && host_->world().findWithTag("Player");
                },
                15.0, "race start"))
          return false;
        break;
      case kCity:
        if (!press("BikeFreeModeBtn") || !press("NoPlayFromStartBtn")) return false;
        if (!waitFor([this] { return scene() == "Scene Day Bike"; }, 5.0, "city")) return false;
        break;
    }
    if (!aerotrack::Autopilot::set(host_->world(), true, &why_)) return false;
    host_->world().setQualityLevel(2);
    host_->advance(level == kCity ? 3.0 : 2.0);
    return true;
  }

  std::string why_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<aerotrack::GameHost> host_;
  bool ready_ = false;
};

void BM_LevelFrame(benchmark::State& state) {
  const auto level = static_cast<Level>(state.range(0));
  LevelRun run(level);
  if (!run.ready()) return state.SkipWithError(run.why().c_str());
  for (int i = 0; i < 5; ++i) run.frame();  // meshes and textures reach the GPU
  double sim = 0, ours = 0, gl = 0, wall = 0;
  double triangles = 0, shadowTriangles = 0, drawCalls = 0;
  const double cpuBefore = processCpuMs();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    sim += run.frame();
    run.window().finish();
    wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const auto& t = run.window().timing();
    ours += t.oursMs();
    gl += t.glMs();
    const auto& s = run.window().renderer().stats();
    triangles += s.triangles;
    shadowTriangles += s.shadowTriangles;
    drawCalls += s.drawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["all_threads_cpu_ms"] = (processCpuMs() - cpuBefore) / n;
  state.counters["fps"] = n / std::max(1e-9, wall / 1000.0);
  state.counters["sim_ms"] = sim / n;
  state.counters["ours_ms"] = ours / n;
  state.counters["gl_ms"] = gl / n;
  state.counters["draw_calls"] = drawCalls / n;
  state.counters["ktris"] = triangles / n / 1000.0;
  state.counters["shadow_ktris"] = shadowTriangles / n / 1000.0;
  if (const char* shot = std::getenv("AEROTRACK_BENCH_SHOT")) {
    static const char* const kNames[] = {"stunt", "race", "city"};
    std::string err;
    run.window().saveScreenshot(std::string(shot) + "-" + kNames[level] + ".png", &err);
  }
}
BENCHMARK(BM_LevelFrame)
    ->ArgName("level")
    ->Arg(kStunt)
    ->Arg(kRace)
    ->Arg(kCity)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(120);  // two seconds of play at 60 frames a second

}  // namespace

BENCHMARK_MAIN();
