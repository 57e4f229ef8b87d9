// One body paint of the garage: a colour and an optional texture.
#pragma once
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class LoadContext;
}

namespace game {

struct BodyTexture {
  glm::vec4 bodyclor{1.0f};  // red, green, blue, alpha
  std::string bodytexture;   // texture name; empty for a plain colour
};

// Scene-file form: {"bodyclor": [r, g, b, a], "bodytexture": "name"}; both keys optional.
void readField(const nlohmann::json& j, BodyTexture& out, engine::LoadContext& ctx);

}  // namespace game
