// The window's life: SDL and GL set-up, events, the frame's passes and screenshots.
#include "engine/window/GameWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AdsClient.h"
#include "engine/render/DressingList.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/SceneCollector.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiFrame.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/window/AdOverlay.h"
#include "engine/window/AudioOutput.h"
#include "engine/window/InputMapper.h"

namespace engine {

namespace {

// Opens an SDL window with an OpenGL context and runs its frames, from events to presented
// picture. pollEvents passes events to Dear ImGui, then to the ad overlay, then to the input
// mapper, which tests clicks against the UI layout the last draw built. draw collects the world
// into a view, renders it to a scaled target, stretches that onto a window-sized one, adds the UI
// and copies the result to the window. Screenshots read that window-sized target, which keeps its
// picture after the swap.
double msSince(std::chrono::steady_clock::time_point& t) {
  const auto now = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}

}  // namespace

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  // Set only when that backend started, so the destructor shuts down no backend that open() did
  // not get to.
  bool imguiSdl = false, imguiGl = false;
  RenderTarget scene;  // the 3D view at the quality's resolution
  RenderTarget frame;  // the finished frame at window size: what screenshots read
  bool drawn = false;
  InputMapper input;
  UiRenderer uiRenderer;
  AdOverlay ads;
  // The backends keep their state in the ImGui context, so they stop before it is destroyed. The
  // members, render targets and pads among them, are destroyed after this body.
  ~Impl() {
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext(imgui);
  }
};

GameWindow::GameWindow()
    : impl_(std::make_unique<Impl>()),
      ui_(std::make_unique<UiFrame>()),
      renderer_(std::make_unique<SceneRenderer>()),
      view_(std::make_unique<SceneView>()),
      audio_(std::make_unique<AudioOutput>()) {}

// Also cleans up after an open() that failed halfway, so the window and context may still be null.
// ui_ and view_ are destroyed after this body, when the context is gone, and so must own no GL
// objects.
GameWindow::~GameWindow() {
  // GL objects go while their context is still current.
  audio_.reset();
  renderer_.reset();
  // Copied out because resetting impl_ destroys the struct that holds them, while the window and
  // context have to outlive its contents.
  SDL_Window* window = impl_->window;
  SDL_GLContext gl = impl_->gl;
  impl_.reset();
  if (gl) SDL_GL_DeleteContext(gl);
  if (window) SDL_DestroyWindow(window);
  // Comes last: the input mapper in impl_ closes its pads as it is destroyed, which needs the
  // controller subsystem still running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<GameWindow>();
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
  // From here on a failed step just returns, and destroying w undoes what was set up so far. The
  // error text is built before that, so SDL_GetError still speaks of the step that failed.
  std::unique_ptr<GameWindow> w(new GameWindow());
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) spdlog::info("Window: no game controllers ({})", SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window needs no depth buffer of its own: the scene is drawn into a target that has one,
  // and only colour is copied to the window.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Impl& m = *w->impl_;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) return fail(std::string("cannot open a window: ") + SDL_GetError());
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(m.window, m.gl);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  std::string why;
  if (!w->renderer_->init(&why)) return fail("shaders: " + why);
  IMGUI_CHECKVERSION();
  m.imgui = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  m.uiRenderer.init();
  m.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
  m.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!m.imguiSdl || !m.imguiGl) return fail("Dear ImGui could not start on this window");
  if (!w->audio_->open(&why)) spdlog::info("Audio: no device ({}); running silent", why);
  const char* driver = SDL_GetCurrentVideoDriver();
  spdlog::info("Window: {}x{} on {} ({})", options.width, options.height, w->glRenderer(), driver ? driver : "?");
  return w;
}

std::string GameWindow::glRenderer() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "unknown";
}

// Can exceed the window size on a high-DPI screen: a 1280x720 window at 2x scale gives 2560x1440
// here. Render targets use this size, while mouse positions and UI layout use SDL_GetWindowSize.
glm::ivec2 GameWindow::size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

void GameWindow::setSize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

void GameWindow::finish() { glFinish(); }

bool GameWindow::pollEvents(World& world) {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  const glm::vec2 windowSize(static_cast<float>(w), static_cast<float>(h));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Only presses and releases are held back; motion goes on to the mapper, so hovering and drags
    // keep working over the field.
    const bool overField =
        ImGui::GetIO().WantCaptureMouse && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP);
    if (overField) continue;  // the text field takes the click
    if (adTakes(e, world, windowSize)) continue;
    impl_->input.handle(e, world, *ui_, windowSize, impl_->uiRenderer.editingText());
  }
  return !impl_->input.quitRequested();
}

// Empties the whole queue even after a stop, so events already waiting do not reach the next
// pollEvents. A close and an Escape both end the watching, but only a close sets the flag, which
// then stays set.
bool GameWindow::pollWatching() {
  bool watching = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      watching = false;
      closedWhileWatching_ = true;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) watching = false;
  }
  return watching;
}

bool GameWindow::adTakes(const SDL_Event& e, World& world, const glm::vec2& windowSize) {
  if ((e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) || e.button.button != SDL_BUTTON_LEFT)
    return false;
  AdsClient* ads = world.service<AdsClient>();
  if (!ads) return false;
  const glm::vec2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  return e.type == SDL_MOUSEBUTTONDOWN ? impl_->ads.pointerDown(*ads, at, windowSize)
                                       : impl_->ads.pointerUp(*ads, at, windowSize);
}

void GameWindow::draw(World& world) {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.gl);
  // Restarted by each msSince call, so no phase is counted twice: dressing falls under collectMs,
  // and a wait for vertical sync in the swap under presentGlMs.
  auto clock = std::chrono::steady_clock::now();
  const glm::ivec2 px = size();
  const float aspect = static_cast<float>(px.x) / static_cast<float>(std::max(1, px.y));
  // Scenery, track skins and particles are made and moved only for drawn frames.
  if (DressingList* dressings = world.service<DressingList>()) dressings->dressAll();
  SceneCollector::collect(world, aspect, *view_);
  timing_.collectMs = msSince(clock);
  const float scale = view_->quality.resolutionScale;
  // At a resolution scale of 0.5 a 1280x720 drawable gives a 640x360 scene. The floor of 1 keeps a
  // tiny scale or window from asking for a target with a zero side.
  m.scene.ensure(std::max(1, static_cast<int>(static_cast<float>(px.x) * scale)),
                 std::max(1, static_cast<int>(static_cast<float>(px.y) * scale)), RenderTarget::Kind::ColorDepth);
  m.frame.ensure(px.x, px.y, RenderTarget::Kind::ColorDepth);
  renderer_->render(*view_, m.scene);

  renderer_->drawScaled(m.scene, m.frame);
  timing_.sceneGlMs = msSince(clock);

  int w = 0, h = 0;
  SDL_GetWindowSize(m.window, &w, &h);
  const glm::vec2 windowSize(static_cast<float>(w), static_cast<float>(h));
  // The layout has to exist before uiRenderer draws it, and the next pollEvents tests clicks
  // against it.
  ui_->build(world, windowSize, view_.get());
  timing_.uiLayoutMs = msSince(clock);
  // Both backends go before ImGui::NewFrame, which uses the display size, time and input they
  // prepare.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  m.uiRenderer.draw(world, *ui_, windowSize, m.input.hoveredButton(), m.input.pressedButton(),
                    m.input.takeFocusRequest());
  if (const AdsClient* ads = world.service<AdsClient>())
    AdOverlay::draw(*ImGui::GetForegroundDrawList(), m.uiRenderer.font(), AdOverlay::layout(*ads, windowSize));
  ImGui::Render();
  timing_.uiBuildMs = msSince(clock);
  // RenderDrawData draws into whichever framebuffer is bound, so the UI lands on the full-size
  // frame and not on the scaled scene.
  m.frame.bind();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, px.x, px.y, 0, 0, px.x, px.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(m.window);
  m.drawn = true;
  timing_.presentGlMs = msSince(clock);
  audio_->update(world, m.input.takeClicks());
}

bool GameWindow::saveScreenshot(const std::filesystem::path& file, std::string* error) {
  Impl& m = *impl_;
  if (!m.drawn) {
    if (error) *error = "no frame has been drawn yet";
    return false;
  }
  const std::vector<std::uint8_t> pixels = framePixels();
  return PngWriter::write(file, m.frame.width(), m.frame.height(), pixels, true, error);
}

std::vector<std::uint8_t> GameWindow::framePixels() {
  Impl& m = *impl_;
  if (!m.drawn) return {};
  SDL_GL_MakeCurrent(m.window, m.gl);
  const int w = m.frame.width(), h = m.frame.height();
  std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.framebuffer());
  // Rows are packed without padding, which is how the buffer is sized. An alignment of 8 would pad
  // rows of odd width and write past its end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the frame is opaque
  return pixels;
}

}  // namespace engine
