// Where the screen shows sky above the horizon and ground below it, for cameras turned every way.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"

using namespace engine;

namespace {

// Twice the area of the triangles, in screen units (the whole screen is 8).
float area(const std::vector<glm::vec2>& t) {
  float sum = 0.0f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 a = t[i + 1] - t[i], b = t[i + 2] - t[i];
    sum += std::abs(a.x * b.y - a.y * b.x);
  }
  return sum;
}

bool inside(const std::vector<glm::vec2>& t, const glm::vec2& p) {
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    auto edge = [&](glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const float e0 = edge(t[i], t[i + 1]), e1 = edge(t[i + 1], t[i + 2]), e2 = edge(t[i + 2], t[i]);
    if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) return true;
  }
  return false;
}

TEST(CameraMathTest, TheSkyAndTheGroundShareTheScreenAtTheHorizon) {
  World world{WorldConfig{"", 1}};
  GameObject& o = world.createObject("Eye");
  auto& cam = o.addComponent<Camera>();
  struct Case {
    glm::vec3 euler;  // pitch (down positive), yaw, roll in degrees
    bool skyVisible, groundVisible;
  };
  for (const Case& c :
       {Case{{0, 0, 0}, true, true}, Case{{20, 40, 0}, true, true}, Case{{-15, 200, 35}, true, true},
        Case{{10, -70, -60}, true, true}, Case{{-89, 0, 0}, true, false}, Case{{89, 30, 0}, false, true}}) {
    o.transform().setEulerAngles(c.euler);
    const glm::mat4 proj = projectionMatrix(cam, 16.0f / 9.0f, 500.0f);
    const glm::mat4 inv = glm::inverse(proj * glm::mat4(glm::mat3(viewMatrix(o.transform()))));
    const std::vector<glm::vec2> sky = screenPartOfSky(inv, true), ground = screenPartOfSky(inv, false);
    EXPECT_EQ(!sky.empty(), c.skyVisible) << c.euler.x << " " << c.euler.y;
    EXPECT_EQ(!ground.empty(), c.groundVisible) << c.euler.x << " " << c.euler.y;
    EXPECT_NEAR(area(sky) + area(ground), 8.0f, 1e-3f) << "together they cover the screen once";
    // Points of the screen on either side look up or down as their part says.
    for (float x = -0.95f; x < 1.0f; x += 0.1f)
      for (float y = -0.95f; y < 1.0f; y += 0.1f) {
        const glm::vec4 w = inv * glm::vec4(x, y, 1.0f, 1.0f);
        const float up = w.y / w.w;
        if (std::abs(up) < 1e-3f * glm::length(glm::vec3(w) / w.w)) continue;  // on the horizon itself
        EXPECT_EQ(inside(sky, {x, y}), up > 0.0f) << c.euler.x << " " << c.euler.y << " at " << x << "," << y;
      }
  }
}

}  // namespace
