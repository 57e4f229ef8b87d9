// The desktop window: SDL2 + OpenGL 3.3 core + Dear ImGui, drawing the world and feeding its input.
#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class World;
class UiFrame;
class AudioOutput;
class SceneRenderer;
struct SceneView;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  std::string title = "Aerotrack";
};

// One frame of a windowed run: pollEvents (feeds world.input(); clicks on buttons run
// them), then the world's frame and Input::beginFrame, then draw. Without an audio device
// the window runs silent.
class GameWindow {
 public:
  // Null (and the reason in error) when no display or no OpenGL 3.3 can be had.
  static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Feeds world.input(); false when the player closes the window.
  bool pollEvents(World& world);
  // For a replay, which the player only watches: the window's events reach nothing; false once
  // the window is closed or Escape is pressed.
  bool pollWatching();
  // The player closed the window while watching (Escape only ends the watching).
  bool closedWhileWatching() const { return closedWhileWatching_; }
  // Renders the active camera's view and the UI of all loaded scenes, and updates the sound.
  void draw(World& world);
  // PNG of the last drawn frame.
  bool saveScreenshot(const std::filesystem::path& file, std::string* error);
  // The last drawn frame as RGBA rows, bottom row first; empty before the first draw.
  std::vector<std::uint8_t> framePixels();

  // --- For tools, tests and benchmarks ---
  glm::ivec2 size() const;  // drawable pixels
  void setSize(int width, int height);
  const UiFrame& ui() const { return *ui_; }
  const SceneRenderer& renderer() const { return *renderer_; }
  const SceneView& lastView() const { return *view_; }
  const AudioOutput& audio() const { return *audio_; }
  // Waits until the GPU has finished the frame (timing).
  void finish();
  // Where the last draw spent its time: our code (gathering the scene, laying out and
  // building the UI) and the OpenGL side (issuing calls, rasterising, presenting).
  struct FrameTiming {
    double collectMs = 0, uiLayoutMs = 0, uiBuildMs = 0;  // ours
    double sceneGlMs = 0, presentGlMs = 0;                // OpenGL
    double oursMs() const { return collectMs + uiLayoutMs + uiBuildMs; }
    double glMs() const { return sceneGlMs + presentGlMs; }
  };
  const FrameTiming& timing() const { return timing_; }
  std::string glRenderer() const;

 private:
  struct Impl;
  GameWindow();
  // A full-screen ad takes the mouse presses while it shows.
  bool adTakes(const SDL_Event& e, World& world, const glm::vec2& windowSize);
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<UiFrame> ui_;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<SceneView> view_;
  std::unique_ptr<AudioOutput> audio_;
  FrameTiming timing_;
  bool closedWhileWatching_ = false;
};

}  // namespace engine
