// Frame time of a representative stunt scene at 1280x720, split into our code and OpenGL, and the
// frame rate it gives; the target is 60 fps at quality 2 with our share under 2 ms.
// Run under a display (xvfb-run for Mesa's software renderer); set AEROTRACK_BENCH_SHOT to a
// PNG path to keep a picture of the benchmarked frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/gl/SceneCollector.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/window/GameWindow.h"
#include "tests/support/DrawableWorld.h"
#include "tests/support/UiChild.h"

using namespace engine;

namespace {

// A track of 160 pieces high above the ground with ramps, rails and props, a car of 9
// parts, the sky, a light and the driving HUD (timer, fuel gauge, 8 buttons).
class StuntScene {
 public:
  // Fills the world in one pass: materials first, then track, car, camera, sun and HUD. Meshes
  // name their material by string, so a name used in a box or part call has to match one set up
  // here to get that look.
  explicit StuntScene(World& w) : w_(w) {
    MaterialLibrary* lib = &testing_support::makeDrawable(w);
    lib->get("Road")->texture = "asphalt";
    lib->get("Rail")->color = {0.9f, 0.3f, 0.2f, 1};
    lib->get("Rail")->texture = "hazard";
    lib->get("Grass")->color = {0.5f, 0.7f, 0.4f, 1};
    lib->get("Grass")->texture = "grass";
    lib->get("Sky")->color = {0.25f, 0.45f, 0.85f, 1};
    lib->get("Sky")->texture = "clouds";
    lib->get("Glass")->color = {0.6f, 0.8f, 1.0f, 0.4f};
    lib->get("Glass")->transparent = true;
    lib->get("Paint")->color = {0.9f, 0.15f, 0.1f, 1};

    box("Ground", {0, -40, 200}, {800, 1, 800}, "Grass", MeshShape::Plane);
    glm::vec3 at(0, 0, 0);
    float heading = 0;
    for (int i = 0; i < 160; ++i) {
      // Unit vector along the track in the ground plane: heading 0 gives (0, 0, 1) and heading 90
      // gives (1, 0, 0). Swapping x and z and negating one gives the sideways direction, used
      // below to put rails on one side and balls on the other.
      const glm::vec3 fwd(std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading)));
      // Pieces 6, 18, 30 and so on up to 150 are ramps, 13 of the 160.
      const bool ramp = i % 12 == 6;
      GameObject& piece = box("Piece" + std::to_string(i), at + glm::vec3(0, ramp ? 0.5f : 0, 0),
                              {8, ramp ? 1.0f : 0.5f, 10}, "Road", ramp ? MeshShape::Wedge : MeshShape::Box);
      piece.transform().setEulerAngles({0, heading, 0});
      box("RailL" + std::to_string(i), at + glm::vec3(fwd.z, 0.6f, -fwd.x) * 4.2f, {0.3f, 0.7f, 10}, "Rail",
          MeshShape::Box)
          .transform()
          .setEulerAngles({0, heading, 0});
      if (i % 5 == 0)
        box("Pillar" + std::to_string(i), at + glm::vec3(0, -20, 0), {1.5f, 40, 1.5f}, "", MeshShape::Cylinder);
      if (i % 9 == 0)
        box("Ball" + std::to_string(i), at + glm::vec3(-fwd.z * 6, 2, fwd.x * 6), {2, 2, 2}, "Glass",
            MeshShape::Sphere);
      // Moves on only after the piece and its props are placed, so piece 0 sits at the origin. The
      // height changes by at most 0.8 per piece, in a slow wave.
      at += fwd * 10.0f + glm::vec3(0, std::sin(static_cast<float>(i) * 0.2f) * 0.8f, 0);
      // The bend flips every 20 pieces: 0 to 19 turn by -3 degrees each (-60 in all), 20 to 39 by
      // +4 (+80). Each 40 pieces thus net +20 degrees, so the track winds instead of closing into
      // a circle.
      heading += (i / 20) % 2 ? 4.0f : -3.0f;
    }
    GameObject& car = w.createObject("PlayerCar");
    car.setTag("Player");
    // Over piece 1, which is centred at z 10 with its height still 0. The camera below stands 8
    // units behind the car and looks past it down the track.
    car.transform().setPosition({0, 1, 12});
    part(car, {0, 0.4f, 0}, {1.8f, 0.6f, 4}, MeshShape::Box, "Paint");
    part(car, {0, 0.95f, -0.3f}, {1.5f, 0.5f, 2}, MeshShape::Box, "Glass");
    for (float x : {-0.95f, 0.95f})
      for (float z : {-1.3f, 1.3f}) {
        GameObject& tyre = part(car, {x, 0.1f, z}, {0.7f, 0.3f, 0.7f}, MeshShape::Cylinder, "");
        // Turns the cylinder's local y, scaled to 0.3, to lie across the car, so that 0.3 becomes
        // the tyre's width and 0.7 its diameter.
        tyre.transform().setLocalEulerAngles({0, 0, 90});
      }
    part(car, {0, 0.75f, 2.0f}, {1.6f, 0.2f, 0.2f}, MeshShape::Box, "Rail");
    part(car, {0, 0.6f, -2.0f}, {1.6f, 0.3f, 0.1f}, MeshShape::Box, "");
    part(car, {0, 1.3f, -0.3f}, {0.2f, 0.2f, 0.2f}, MeshShape::Sphere, "");

    GameObject& cam = w.createObject("Main Camera");
    cam.transform().setPosition({0, 4.5f, 4});
    cam.transform().lookAt({0, 1.5f, 20});
    cam.addComponent<Camera>().farClip = 600;
    auto& sky = cam.addComponent<Skybox>();
    sky.material = "Sky";
    sky.ground = "Grass";  // the ground goes on to the horizon in the haze, as in the levels
    // The same height as the Ground plane, so that the two grounds meet at one level; change them
    // together.
    sky.groundHeight = -40.0f;
    sky.hills = 2.5f;
    sky.clouds = 0.45f;
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({45, -40, 0});
    sun.addComponent<Light>();
    hud();
  }

 private:
  GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 scale, const std::string& material,
                  MeshShape shape) {
    GameObject& o = w_.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.material = material;
    return o;
  }
  // Adopts the object under the car before placing it, and uses local setters, so pos is an offset
  // from the car and the part follows when the car moves.
  GameObject& part(GameObject& car, glm::vec3 pos, glm::vec3 scale, MeshShape shape, const std::string& material) {
    GameObject& o = w_.adopt(std::make_unique<GameObject>(w_, "Part"), &car);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = shape;
    r.material = material;
    r.color = {0.15f, 0.15f, 0.17f, 1};
    return o;
  }
  GameObject& ui(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    return testing_support::uiChild(w_, parent, name, anchor, anchor, offset, size);
  }
  void hud() {
    GameObject& canvas = w_.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& timer = ui(canvas, "TimeShow", {0.5f, 1}, {0, -20}, {220, 60});
    timer.addComponent<Image>().color = {0, 0, 0, 0.4f};
    GameObject& timerText = ui(timer, "Text", {0.5f, 0.5f}, {0, 0}, {0, 0});
    timerText.addComponent<Text>().text = "01:58";
    timerText.getComponent<Text>()->fontSize = 40;
    GameObject& fuelBack = ui(canvas, "FuelBack", {0, 1}, {20, -20}, {300, 34});
    fuelBack.addComponent<Image>().color = {0.1f, 0.1f, 0.1f, 0.6f};
    GameObject& fuel = ui(fuelBack, "FuelBar", {0, 0.5f}, {0, 0}, {300, 34});
    auto& fi = fuel.addComponent<Image>();
    fi.sprite = "FuelBar";
    fi.filled = true;
    fi.fillAmount = 0.7f;
    const char* buttons[] = {"PauseBtn", "LeftBtn",  "RightBtn", "AccelBtn",
                             "BrakeBtn", "NitroBtn", "CamBtn",   "RestartBtn"};
    // Paired by index with the names above; the loop's 8 has to match the length of both arrays.
    const glm::vec2 spots[] = {{1, 1}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}};
    for (int i = 0; i < 8; ++i) {
      // Offsets point inward from the chosen corner, so their sign follows the anchor. Columns are
      // 130 apart for 110-wide buttons, leaving gaps of 20. NitroBtn (i = 5, bottom right) gets
      // (-280, 20); RestartBtn (i = 7, top right) gets (-150, -130), because i / 6 puts the last
      // two buttons in a second row.
      const glm::vec2 off(
          spots[i].x > 0 ? -(20.0f + 130.0f * static_cast<float>(i % 3)) : 20.0f + 130.0f * static_cast<float>(i % 3),
          spots[i].y > 0 ? -20.0f - 110.0f * static_cast<float>(i / 6) : 20.0f);
      GameObject& b = ui(canvas, buttons[i], spots[i], off, {110, 110});
      b.addComponent<Image>().sprite = buttons[i];
      b.addComponent<Button>().pulse = i == 5;
    }
  }
  // Held by reference, so the world has to outlive the scene.
  World& w_;
};

// Member order matters: the world is built before the scene that refers to it, and the window is
// destroyed first, the world last. If opening fails, window stays null and why holds the reason.
struct Bench {
  World world{WorldConfig{"", 9}};
  std::unique_ptr<StuntScene> scene;
  std::unique_ptr<GameWindow> window;
  std::string why;
  Bench() {
    scene = std::make_unique<StuntScene>(world);
    world.frame(1.0 / 60.0);
    WindowOptions o;
    // With vsync on, presenting could wait for the display and the wait would count as frame time.
    o.vsync = false;
    window = GameWindow::open(o, &why);
  }
};

// Built on the first call and shared by every quality level, so the scene and window are set up
// once and the world's time runs on from one run to the next.
Bench& bench() {
  static Bench b;
  return b;
}

// One whole game frame; the caller must have checked that the window exists. Events are polled
// before the world steps so that it sees them in the same frame, and the input's beginFrame comes
// after that step. The step is a fixed 1/60 s however long drawing takes.
void frame(Bench& b) {
  b.window->pollEvents(b.world);
  b.world.frame(1.0 / 60.0);
  b.world.input().beginFrame();
  b.window->draw(b.world);
  b.window->finish();
}

void BM_WindowFrame(benchmark::State& state) {
  Bench& b = bench();
  if (!b.window) return state.SkipWithError(("no window: " + b.why).c_str());
  b.world.setQualityLevel(static_cast<int>(state.range(0)));
  // Untimed frames, so that one-off work after the quality change stays out of the averages.
  for (int i = 0; i < 3; ++i) frame(b);
  double ours = 0, gl = 0, collect = 0, ui = 0;
  for (auto _ : state) {
    frame(b);
    const auto& t = b.window->timing();
    ours += t.oursMs();
    gl += t.glMs();
    collect += t.collectMs;
    ui += t.uiLayoutMs + t.uiBuildMs;
  }
  const double n = static_cast<double>(state.iterations());
  // The sums cover all timed frames, so dividing by n gives the mean milliseconds per frame.
  state.counters["ours_ms"] = ours / n;
  state.counters["collect_ms"] = collect / n;
  state.counters["ui_ms"] = ui / n;
  state.counters["gl_ms"] = gl / n;
  // A ratio of the two sums: 2 ms of ours with 6 ms of OpenGL gives 0.25.
  state.counters["ours_share"] = ours / (ours + gl);
  // The window's rate with presenting unthrottled: 60 or more holds the display's rate.
  state.counters["fps"] = n / std::max(1e-9, (ours + gl) / 1000.0);
  // Taken from the renderer's stats after the loop, not averaged as the times are.
  state.counters["draw_calls"] = b.window->renderer().stats().drawCalls;
  // Runs after the timed loop, so saving costs the figures nothing. The level and extension are
  // appended: a value of "out" gives out-q0.png, out-q2.png and out-q4.png.
  if (const char* shot = std::getenv("AEROTRACK_BENCH_SHOT")) {
    std::string err;
    b.window->saveScreenshot(std::string(shot) + "-q" + std::to_string(state.range(0)) + ".png", &err);
  }
}
// The arguments are the quality levels read through state.range(0). Real time is used because CPU
// time of this thread would miss waits on the graphics driver.
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our part alone, no window needed: gathering the scene and laying out the UI.
void BM_CollectAndLayout(benchmark::State& state) {
  // A world of its own rather than bench(), which would try to open a window.
  World world{WorldConfig{"", 9}};
  StuntScene scene(world);
  // Stepped once and not again in the loop, so each iteration gathers the same unchanged scene.
  world.frame(1.0 / 60.0);
  world.setQualityLevel(4);
  // Kept outside the loop, so both objects are reused from one iteration to the next, not
  // constructed anew.
  SceneView view;
  UiFrame ui;
  for (auto _ : state) {
    // Has to come before the UI build, which is handed the same view. The 16:9 aspect matches the
    // 1280x720 given there.
    SceneCollector::collect(world, 16.0f / 9.0f, view);
    ui.build(world, {1280, 720}, &view);
    benchmark::DoNotOptimize(view.opaque.data());
  }
  state.counters["items"] = static_cast<double>(view.opaque.size() + view.transparent.size());
}
BENCHMARK(BM_CollectAndLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the registered benchmarks; --benchmark_filter=BM_CollectAndLayout runs
// just the one that needs no display.
BENCHMARK_MAIN();
