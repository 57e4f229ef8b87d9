// Reading body paints from scene files.
#include "game/frontend/BodyTexture.h"

#include "engine/core/FieldIO.h"
#include "engine/core/LoadContext.h"

namespace game {

// Fills a body paint from scene-file JSON; a key left out keeps the value already in out.
void readField(const nlohmann::json& j, BodyTexture& out, engine::LoadContext& ctx) {
  if (!j.is_object()) ctx.fail("a body paint is {\"bodyclor\": [r, g, b, a], \"bodytexture\": name}");
  // Unknown keys are reported, so a misspelling such as "bodycolor" does not pass silently as a
  // missing key.
  for (auto& [k, v] : j.items())
    if (k != "bodyclor" && k != "bodytexture") ctx.fail("a body paint has no key \"" + k + "\"");
  if (j.contains("bodyclor")) engine::FieldIO<glm::vec4>::read(j["bodyclor"], out.bodyclor, ctx);
  if (j.contains("bodytexture")) engine::FieldIO<std::string>::read(j["bodytexture"], out.bodytexture, ctx);
}

}  // namespace game
