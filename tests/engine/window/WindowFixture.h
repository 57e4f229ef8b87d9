// A world with a small scene (boxes, a camera, a light, a canvas with a panel, a button and a
// text) and a window to draw it in; tests skip when no display can be opened.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/window/GameWindow.h"
#include "tests/support/DrawableWorld.h"
#include "tests/support/TestWindow.h"
#include "tests/support/UiChild.h"

namespace render_test {

using namespace engine;

// Builds a small scene in a world and runs that world against a real window, one frame at a time.
// Building the scene first makes the world drawable, then adds the shapes, camera, light and
// canvas, and keeps pointers to the parts tests touch. The fixture opens the window before it
// builds the scene, and each step polls input, runs the world, then draws. The scene objects
// belong to the world, so those pointers hold only while the world keeps them.
class SmallScene {
 public:
  explicit SmallScene(World& world) : world_(world) {
    MaterialLibrary* lib = &testing_support::makeDrawable(world);
    lib->get("Ground")->color = {0.45f, 0.6f, 0.35f, 1};
    lib->get("Ground")->texture = "checker";
    lib->get("Paint")->color = {0.85f, 0.2f, 0.15f, 1};

    // Each box's height is twice the distance from its centre to the ground line at y 0: Crate has
    // centre 1 and height 2, Tower 2 and 4. Ground lies just below, with centre -0.5 and height 1.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40}, "Ground");
    box("Crate", {0, 1, 6}, {2, 2, 2}, "Paint");
    box("Tower", {-4, 2, 10}, {1.5f, 4, 1.5f}, "");
    GameObject& ramp = world.createObject("Ramp");
    ramp.transform().setPosition({4, 0.75f, 8});
    ramp.transform().setLocalScale({3, 1.5f, 4});
    auto& rr = ramp.addComponent<MeshRenderer>();
    rr.shape = MeshShape::Wedge;
    rr.color = {0.9f, 0.8f, 0.2f, 1};

    GameObject& cam = world.createObject("Main Camera");
    cam.transform().setPosition({0, 4, -6});
    cam.transform().lookAt({0, 1, 6});
    camera = &cam.addComponent<Camera>();
    camera->farClip = 300;
    GameObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    sun.addComponent<Light>();

    GameObject& canvasObj = world.createObject("Canvas");
    canvasObj.addComponent<Canvas>();
    panel = &child(canvasObj, "Panel", {0, 1}, {0, 1}, {20, -20}, {360, 200});
    panel->addComponent<Image>().color = {0.2f, 0.3f, 0.5f, 0.85f};
    playButton = &child(*panel, "PlayBtn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {200, 70});
    playButton->addComponent<Image>().sprite = "PlayBtn";
    button = &playButton->addComponent<Button>();
    // The listener captures this, so the scene must stay at its address while the button can be
    // clicked; the fixture keeps it on the heap for that.
    button->listeners.push_back([this] { ++clicks; });
    GameObject& label = child(*panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -10}, {340, 50});
    title = &label.addComponent<Text>();
    title->text = "Aerotrack";
    title->fontSize = 36;
  }
  GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 scale, const std::string& material) {
    GameObject& o = world_.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<MeshRenderer>();
    r.material = material;
    r.color = {0.6f, 0.62f, 0.7f, 1};
    return o;
  }
  GameObject& child(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 offset,
                    glm::vec2 size) {
    return testing_support::uiChild(world_, parent, name, anchor, pivot, offset, size);
  }

  Camera* camera = nullptr;
  GameObject* panel = nullptr;
  GameObject* playButton = nullptr;
  Button* button = nullptr;
  Text* title = nullptr;
  int clicks = 0;

 private:
  World& world_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::openTestWindow(window);
    // Without a window the scene stays null and no frame runs.
    if (!window) return;
    scene = std::make_unique<SmallScene>(world);
    world.frame(1.0 / 60.0);
  }
  void step(int frames = 1) {
    // Events are polled before the world's frame so that this same frame sees them; beginFrame
    // follows it, since it readies the input for the next poll.
    for (int i = 0; i < frames; ++i) {
      window->pollEvents(world);
      world.frame(1.0 / 60.0);
      world.input().beginFrame();
      window->draw(world);
    }
  }

  // Declared first and so destroyed last: the scene holds a reference to it.
  World world{WorldConfig{"", 5}};
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<SmallScene> scene;
};

}  // namespace render_test
