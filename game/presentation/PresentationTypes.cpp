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
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail("expected [r, g, b] or [r, g, b, a], 0…255");
  out[3] = 255;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!engine::isIntegerIn(j[i], 0, 255)) ctx.fail("colour channels are integers 0…255");
    out[i] = static_cast<std::uint8_t>(j[i].get<int>());
  }
}

}  // namespace

void registerPresentationTypes(engine::TypeRegistry& r) {
  r.add<SpeedometerDisplay>("SpeedometerDisplay").field("readout", &SpeedometerDisplay::readout);
  r.add<RoateObject>("RoateObject").field("RotationSpeed", &RoateObject::RotationSpeed);
  r.add<RotatingAroundYAxis>("RotatingAroundYAxis").field("Speed", &RotatingAroundYAxis::Speed);
  r.add<RotatingChild>("RotatingChild").field("rotateZ", &RotatingChild::rotateZ);
  r.add<RotatingPropeller>("RotatingPropeller").field("speed", &RotatingPropeller::speed);
  r.add<RotatingTyres>("RotatingTyres").field("Direction", &RotatingTyres::Direction);
  r.add<UIrotate>("UIrotate").field("RotationSpeed", &UIrotate::RotationSpeed).field("rotate", &UIrotate::rotate);
  r.add<RotatingTextures>("RotatingTextures")
      .field("ScrollX", &RotatingTextures::ScrollX)
      .field("ScrollY", &RotatingTextures::ScrollY);
  r.add<textureMoving>("textureMoving")
      .field("horizontalScrollSpeed", &textureMoving::horizontalScrollSpeed)
      .field("verticalScrollSpeed", &textureMoving::verticalScrollSpeed)
      .field("scroll", &textureMoving::scroll)
      .op("DoActivateTrigger", &textureMoving::DoActivateTrigger);
  r.add<Gradient>("Gradient")
      .field("topColor", &Gradient::topColor, readColor32)
      .field("bottomColor", &Gradient::bottomColor, readColor32);
  r.add<MirrorReflection>("MirrorReflection")
      .field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
      .field("m_TextureSize", &MirrorReflection::m_TextureSize)
      .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
      .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
  r.add<OrvanUiAnchor>("OrvanUiAnchor").op("setanchors", &OrvanUiAnchor::setanchors);
  r.add<ScriptForRotatingCar_Axis>("ScriptForRotatingCar_Axis").field("torque", &ScriptForRotatingCar_Axis::torque);
  r.add<NewBehaviourScript>("NewBehaviourScript");
  r.add<pathFollow>("pathFollow")
      .field("PathGroup", &pathFollow::PathGroup)
      .field("RestartingPoint", &pathFollow::RestartingPoint)
      .field("movingSpeed", &pathFollow::movingSpeed)
      .field("damping", &pathFollow::damping)
      .field("DistanceFrompoint", &pathFollow::DistanceFrompoint);
  r.add<RandomSkyScript>("RandomSkyScript")
      .field("SkyboxObj1", &RandomSkyScript::SkyboxObj1)
      .field("SkyboxObj2", &RandomSkyScript::SkyboxObj2)
      .field("SkyboxObj3", &RandomSkyScript::SkyboxObj3)
      .field("SkyboxObj4", &RandomSkyScript::SkyboxObj4)
      .field("SkyboxObj5", &RandomSkyScript::SkyboxObj5)
      .field("GM", &RandomSkyScript::GM)
      .field("loadingAd", &RandomSkyScript::loadingAd)
      .op("SetSkyBoxAccordingToLevel", &RandomSkyScript::SetSkyBoxAccordingToLevel);
}

}  // namespace game
