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

// Describes the stunt mode's components to the type registry, giving each one a name and lists of
// members. Fields are what scene files can fill in, and ops are what buttons can call. Four
// helpers, grouped by purpose, do the work on one shared registry, and registerStuntTypes runs
// them in turn. The lists use the C++ identifiers as the classes spell them, odd spellings
// included, so renaming a member means changing its entry here and the scene data that uses the
// name.
void registerIngameManager(engine::TypeRegistry& r) {
  using M = IngameManager;
  // The base class registers itself through its own registerType on the same registry, and the
  // result goes to inherits, which ties this type to CourseLevelController. The lists that follow
  // name members through IngameManager.
  r.add<M>("IngameManager")
      .inherits(CourseLevelController::registerType(r))
      .fields(AERO_NAMED(M, MainCamera, CarCamera, LevlesScript, PlayerVehicles, timeFinishedPanel, FuelFinishedPanel,
                         No_Money_For_Time, oldCarShowDialogue, FuelFull, mobilebuttons, blurradial, NOS, powersound,
                         CHeckPointImage, randomscript))
      .ops(AERO_NAMED(M, LevelFinished, IncreasingFuelOfCar, ReactivateMoveUpwards, SkipBtn, ShowNosButton,
                      HidingCHeckPointImage, ShowLevelComplete, NextLevel, LoadSceneOldcar, oldcarpanel_hide,
                      Extra_FuelBtn, GettingExtra_Time_After_PayingMoney, GettingExtra_Fuel_ForCarByMoney, LevelFail,
                      ResetCar, camAngleChange, UseNitro, UseNitroStop, SetSteeringControls, SettiltControls,
                      SetButtonControls, SetControls));
}

void registerLevelAndVehicle(engine::TypeRegistry& r) {
  r.add<PlayerScript>("PlayerScript")
      .fields(AERO_NAMED(PlayerScript, DstanceFromPoint, ShatterBox, NOS))
      .ops(AERO_NAMED(PlayerScript, Respawn, removeWaypoint, ShowingCheckPoint, HidingCHeckPointImage,
                      HideThisActionCam));
  r.add<CameraShake>("CameraShake")
      .fields(AERO_NAMED(CameraShake, shakeMagnetude, shakeTime, mainCamera))
      .ops(AERO_NAMED(CameraShake, ShakeIt));
  // All eight public members of the class are listed. Their starting values come from the header,
  // for example changeCamera true and Speed 20. A member added to the class stays unknown to the
  // registry until it is added here too.
  r.add<animationHandler>("animationHandler")
      .fields(AERO_NAMED(animationHandler, cameraObj, camobj2, changeCamera, freeze, UseVelocity, Speed,
                         spineController, AddVelocity));
  r.add<StuntAnimation>("StuntAnimation").fields(AERO_NAMED(StuntAnimation, duration, travel, turn, endsStunt));
}

void registerZones(engine::TypeRegistry& r) {
  using Z = MainCameraFollowController;
  r.add<Z>("MainCameraFollowController")
      .fields(AERO_NAMED(Z, carCamera, speed, MoveCamUpward_Script, MoveCamDownWard_Script, MoveCamUpwardForRace));
  // SwitchingCameras is public but has no ops entry, so this registration offers scenes the two
  // camera references and no operation for a button.
  r.add<StuntCameraController>("StuntCameraController")
      .fields(AERO_NAMED(StuntCameraController, StuntCamera, mainCamera));
  r.add<CameraAngleChange>("CameraAngleChange")
      .fields(AERO_NAMED(CameraAngleChange, camDistance, camAngle, changeDistance, changeHeight));
  r.add<HurdleCourse>("HurdleCourse").fields(AERO_NAMED(HurdleCourse, level, hurdle, hurdles, obstacle, obstacles));
  r.add<AIStuntControl>("AIStuntControl").fields(AERO_NAMED(AIStuntControl, RaceManager));
}

void registerSceneBehaviours(engine::TypeRegistry& r) {
  using C = controls_script;
  // Six sprite names and three images make up the fields. The private choose is not listed:
  // buttons reach it through the three setters, which need no argument because each stands for one
  // fixed value.
  r.add<C>("controls_script")
      .fields(AERO_NAMED(C, ButtonsSelected, ButtonsUnselected, SteeringSelected, SteeringUnselected, TiltSelected,
                         TiltUnselected, ButtonsControlIMG, SteeringControlsIMG, TiltControlsIMG))
      .ops(AERO_NAMED(C, SetButtonControls, SetSteeringControls, SettiltControls));
  r.add<ControllingAssets>("ControllingAssets").fields(AERO_NAMED(ControllingAssets, Objects, Target));
  using T = ControllingCameraMovement;
  r.add<T>("ControllingCameraMovement")
      .fields(AERO_NAMED(T, MainMenuCam, currentPathObject, path, DistanceFrompoint, BlackImage))
      .ops(AERO_NAMED(T, increasingPathNu));
}

}  // namespace

// The one function here visible outside this unit, since the helpers sit in an unnamed namespace.
// A new component belongs in one helper's list, so that its name is added once.
void registerStuntTypes(engine::TypeRegistry& r) {
  registerIngameManager(r);
  registerLevelAndVehicle(r);
  registerZones(r);
  registerSceneBehaviours(r);
}

}  // namespace game
