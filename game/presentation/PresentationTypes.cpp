// Type registration of the decorative behaviours.
#include "game/presentation/PresentationTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/foundation/LevelController.h"
#include "game/presentation/Gradient.h"
#include "game/presentation/MirrorReflection.h"
#include "game/presentation/NewBehaviourScript.h"
#include "game/presentation/OrvanUiAnchor.h"
#include "game/presentation/RandomSkyScript.h"
#include "game/presentation/RoateObject.h"
#include "game/presentation/RotatingAroundYAxis.h"
#include "game/presentation/RotatingChild.h"
#include "game/presentation/RotatingPropeller.h"
#include "game/presentation/RotatingTextures.h"
#include "game/presentation/RotatingTyres.h"
#include "game/presentation/ScriptForRotatingCar_Axis.h"
#include "game/presentation/SpeedometerDisplay.h"
#include "game/presentation/UIrotate.h"
#include "game/presentation/pathFollow.h"
#include "game/presentation/textureMoving.h"

namespace game {

namespace {

// Colours of the gradient are 8-bit RGBA: four integers 0…255 (three mean alpha 255).
void readColor32(const nlohmann::json& j, Gradient::Color32& out, engine::LoadContext& ctx) {
  // An accepted array has three or four entries, which keeps the index in the loop within the four
  // bytes of out.
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail("expected [r, g, b] or [r, g, b, a], 0…255");
  // Alpha is set before the loop so that a fourth entry can overwrite it: [255, 128, 0] ends with
  // alpha 255, [255, 128, 0, 64] with 64.
  out[3] = 255;
  for (size_t i = 0; i < j.size(); ++i) {
    // The range is checked before the narrowing cast, which would otherwise wrap 256 to 0 without
    // notice.
    if (!engine::isIntegerIn(j[i], 0, 255)) ctx.fail("colour channels are integers 0…255");
    out[i] = static_cast<std::uint8_t>(j[i].get<int>());
  }
}

}  // namespace

void registerPresentationTypes(engine::TypeRegistry& r) {
  r.add<SpeedometerDisplay>("SpeedometerDisplay").fields(AERO_NAMED(SpeedometerDisplay, readout));
  r.add<RoateObject>("RoateObject").fields(AERO_NAMED(RoateObject, RotationSpeed));
  r.add<RotatingAroundYAxis>("RotatingAroundYAxis").fields(AERO_NAMED(RotatingAroundYAxis, Speed));
  // RotatingChild::start sets rotateZ to 0.2, so a value loaded from the scene does not outlast
  // the start.
  r.add<RotatingChild>("RotatingChild").fields(AERO_NAMED(RotatingChild, rotateZ));
  r.add<RotatingPropeller>("RotatingPropeller").fields(AERO_NAMED(RotatingPropeller, speed));
  r.add<RotatingTyres>("RotatingTyres").fields(AERO_NAMED(RotatingTyres, Direction));
  r.add<UIrotate>("UIrotate").fields(AERO_NAMED(UIrotate, RotationSpeed, rotate));
  r.add<RotatingTextures>("RotatingTextures").fields(AERO_NAMED(RotatingTextures, ScrollX, ScrollY));
  // The scroll field gives the starting state; each DoActivateTrigger call flips it.
  r.add<textureMoving>("textureMoving")
      .fields(AERO_NAMED(textureMoving, horizontalScrollSpeed, verticalScrollSpeed, scroll))
      .ops(AERO_NAMED(textureMoving, DoActivateTrigger));
  // Both colours go through readColor32 and so share its channel check and default alpha.
  r.add<Gradient>("Gradient")
      .field("topColor", &Gradient::topColor, readColor32)
      .field("bottomColor", &Gradient::bottomColor, readColor32);
  // In m_ReflectLayers, -1 has every bit set, yet beginReflection still removes the mirrors' own
  // layer.
  r.add<MirrorReflection>("MirrorReflection")
      .fields(AERO_NAMED(MirrorReflection, m_DisablePixelLights, m_TextureSize, m_ClipPlaneOffset, m_ReflectLayers));
  // Running setanchors again does not move a rectangle twice: an offset of 64 in a parent 1280
  // wide adds 0.05 to the anchor and becomes 0, so a second run adds nothing.
  r.add<OrvanUiAnchor>("OrvanUiAnchor").ops(AERO_NAMED(OrvanUiAnchor, setanchors));
  r.add<ScriptForRotatingCar_Axis>("ScriptForRotatingCar_Axis").fields(AERO_NAMED(ScriptForRotatingCar_Axis, torque));
  r.add<NewBehaviourScript>("NewBehaviourScript");
  // The path list, the current index, LastPoint and levelController are run-time state and are not
  // listed as fields.
  r.add<pathFollow>("pathFollow")
      .fields(AERO_NAMED(pathFollow, PathGroup, RestartingPoint, movingSpeed, damping, DistanceFrompoint));
  // GM may be left empty in the scene, as start then looks for a LevelController in the world. If
  // none is found, SetSkyBoxAccordingToLevel returns without changing the sky.
  r.add<RandomSkyScript>("RandomSkyScript")
      .fields(AERO_NAMED(RandomSkyScript, SkyboxObj1, SkyboxObj2, SkyboxObj3, SkyboxObj4, SkyboxObj5, GM, loadingAd))
      .ops(AERO_NAMED(RandomSkyScript, SetSkyBoxAccordingToLevel));
}

}  // namespace game
