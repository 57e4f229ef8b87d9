// Type registration of the stunt mode: fields for the scene files, operations for the buttons.
#include "game/modes/stunt/StuntTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/effects/RadialBlur.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicles/ChaseCamera.h"
#include "engine/vehicles/DrivingButtons.h"
#include "game/foundation/CourseLevelController.h"
#include "game/modes/stunt/AIStuntControl.h"
#include "game/modes/stunt/CameraAngleChange.h"
#include "game/modes/stunt/CameraShake.h"
#include "game/modes/stunt/ControllingAssets.h"
#include "game/modes/stunt/ControllingCameraMovement.h"
#include "game/modes/stunt/HurdleCourse.h"
#include "game/modes/stunt/IngameManager.h"
#include "game/modes/stunt/MainCameraFollowController.h"
#include "game/modes/stunt/PlayerScript.h"
#include "game/modes/stunt/StuntAnimation.h"
#include "game/modes/stunt/StuntCameraController.h"
#include "game/modes/stunt/animationHandler.h"
#include "game/modes/stunt/controls_script.h"
#include "game/presentation/RandomSkyScript.h"

namespace game {

namespace {

void registerIngameManager(engine::TypeRegistry& r) {
  using M = IngameManager;
  r.add<M>("IngameManager")
      .inherits(CourseLevelController::registerType(r))
      .field("MainCamera", &M::MainCamera)
      .field("CarCamera", &M::CarCamera)
      .field("LevlesScript", &M::LevlesScript)
      .field("PlayerVehicles", &M::PlayerVehicles)
      .field("timeFinishedPanel", &M::timeFinishedPanel)
      .field("FuelFinishedPanel", &M::FuelFinishedPanel)
      .field("No_Money_For_Time", &M::No_Money_For_Time)
      .field("oldCarShowDialogue", &M::oldCarShowDialogue)
      .field("FuelFull", &M::FuelFull)
      .field("mobilebuttons", &M::mobilebuttons)
      .field("blurradial", &M::blurradial)
      .field("NOS", &M::NOS)
      .field("powersound", &M::powersound)
      .field("CHeckPointImage", &M::CHeckPointImage)
      .field("randomscript", &M::randomscript)
      .op("LevelFinished", &M::LevelFinished)
      .op("IncreasingFuelOfCar", &M::IncreasingFuelOfCar)
      .op("ReactivateMoveUpwards", &M::ReactivateMoveUpwards)
      .op("SkipBtn", &M::SkipBtn)
      .op("ShowNosButton", &M::ShowNosButton)
      .op("HidingCHeckPointImage", &M::HidingCHeckPointImage)
      .op("ShowLevelComplete", &M::ShowLevelComplete)
      .op("NextLevel", &M::NextLevel)
      .op("LoadSceneOldcar", &M::LoadSceneOldcar)
      .op("oldcarpanel_hide", &M::oldcarpanel_hide)
      .op("Extra_FuelBtn", &M::Extra_FuelBtn)
      .op("GettingExtra_Time_After_PayingMoney", &M::GettingExtra_Time_After_PayingMoney)
      .op("GettingExtra_Fuel_ForCarByMoney", &M::GettingExtra_Fuel_ForCarByMoney)
      .op("LevelFail", &M::LevelFail)
      .op("ResetCar", &M::ResetCar)
      .op("camAngleChange", &M::camAngleChange)
      .op("UseNitro", &M::UseNitro)
      .op("UseNitroStop", &M::UseNitroStop)
      .op("SetSteeringControls", &M::SetSteeringControls)
      .op("SettiltControls", &M::SettiltControls)
      .op("SetButtonControls", &M::SetButtonControls)
      .op("SetControls", &M::SetControls);
}

void registerLevelAndVehicle(engine::TypeRegistry& r) {
  r.add<PlayerScript>("PlayerScript")
      .field("DstanceFromPoint", &PlayerScript::DstanceFromPoint)
      .field("ShatterBox", &PlayerScript::ShatterBox)
      .field("NOS", &PlayerScript::NOS)
      .op("Respawn", &PlayerScript::Respawn)
      .op("removeWaypoint", &PlayerScript::removeWaypoint)
      .op("ShowingCheckPoint", &PlayerScript::ShowingCheckPoint)
      .op("HidingCHeckPointImage", &PlayerScript::HidingCHeckPointImage)
      .op("HideThisActionCam", &PlayerScript::HideThisActionCam);
  r.add<CameraShake>("CameraShake")
      .field("shakeMagnetude", &CameraShake::shakeMagnetude)
      .field("shakeTime", &CameraShake::shakeTime)
      .field("mainCamera", &CameraShake::mainCamera)
      .op("ShakeIt", &CameraShake::ShakeIt);
  r.add<animationHandler>("animationHandler")
      .field("cameraObj", &animationHandler::cameraObj)
      .field("camobj2", &animationHandler::camobj2)
      .field("changeCamera", &animationHandler::changeCamera)
      .field("freeze", &animationHandler::freeze)
      .field("UseVelocity", &animationHandler::UseVelocity)
      .field("Speed", &animationHandler::Speed)
      .field("spineController", &animationHandler::spineController)
      .field("AddVelocity", &animationHandler::AddVelocity);
  r.add<StuntAnimation>("StuntAnimation")
      .field("duration", &StuntAnimation::duration)
      .field("travel", &StuntAnimation::travel)
      .field("turn", &StuntAnimation::turn)
      .field("endsStunt", &StuntAnimation::endsStunt);
}

void registerZones(engine::TypeRegistry& r) {
  using Z = MainCameraFollowController;
  r.add<Z>("MainCameraFollowController")
      .field("carCamera", &Z::carCamera)
      .field("speed", &Z::speed)
      .field("MoveCamUpward_Script", &Z::MoveCamUpward_Script)
      .field("MoveCamDownWard_Script", &Z::MoveCamDownWard_Script)
      .field("MoveCamUpwardForRace", &Z::MoveCamUpwardForRace);
  r.add<StuntCameraController>("StuntCameraController")
      .field("StuntCamera", &StuntCameraController::StuntCamera)
      .field("mainCamera", &StuntCameraController::mainCamera);
  r.add<CameraAngleChange>("CameraAngleChange")
      .field("camDistance", &CameraAngleChange::camDistance)
      .field("camAngle", &CameraAngleChange::camAngle)
      .field("changeDistance", &CameraAngleChange::changeDistance)
      .field("changeHeight", &CameraAngleChange::changeHeight);
  r.add<HurdleCourse>("HurdleCourse")
      .field("level", &HurdleCourse::level)
      .field("hurdle", &HurdleCourse::hurdle)
      .field("hurdles", &HurdleCourse::hurdles)
      .field("obstacle", &HurdleCourse::obstacle)
      .field("obstacles", &HurdleCourse::obstacles);
  r.add<AIStuntControl>("AIStuntControl").field("RaceManager", &AIStuntControl::RaceManager);
}

void registerSceneBehaviours(engine::TypeRegistry& r) {
  using C = controls_script;
  r.add<C>("controls_script")
      .field("ButtonsSelected", &C::ButtonsSelected)
      .field("ButtonsUnselected", &C::ButtonsUnselected)
      .field("SteeringSelected", &C::SteeringSelected)
      .field("SteeringUnselected", &C::SteeringUnselected)
      .field("TiltSelected", &C::TiltSelected)
      .field("TiltUnselected", &C::TiltUnselected)
      .field("ButtonsControlIMG", &C::ButtonsControlIMG)
      .field("SteeringControlsIMG", &C::SteeringControlsIMG)
      .field("TiltControlsIMG", &C::TiltControlsIMG)
      .op("SetButtonControls", &C::SetButtonControls)
      .op("SetSteeringControls", &C::SetSteeringControls)
      .op("SettiltControls", &C::SettiltControls);
  r.add<ControllingAssets>("ControllingAssets")
      .field("Objects", &ControllingAssets::Objects)
      .field("Target", &ControllingAssets::Target);
  using T = ControllingCameraMovement;
  r.add<T>("ControllingCameraMovement")
      .field("MainMenuCam", &T::MainMenuCam)
      .field("currentPathObject", &T::currentPathObject)
      .field("path", &T::path)
      .field("DistanceFrompoint", &T::DistanceFrompoint)
      .field("BlackImage", &T::BlackImage)
      .op("increasingPathNu", &T::increasingPathNu);
}

}  // namespace

void registerStuntTypes(engine::TypeRegistry& r) {
  registerIngameManager(r);
  registerLevelAndVehicle(r);
  registerZones(r);
  registerSceneBehaviours(r);
}

}  // namespace game
