// The online race's track, described by its segments and laid out when its scene loads.
#pragma once
#include "engine/core/Ref.h"
#include "game/foundation/RacedCircuit.h"

namespace game {

class MultiplayerManager;

// On the track's object, beside its LevelDataScript. The scene file gives the circuit's segments,
// the glass window's place and the corner the second camera watches; laid out (as the scene
// wakes), it builds the track's objects and points the track data and the manager at them: the
// "Deck", the two "Spawns" side by side on the grid (0 for the room's master, 1 for the other
// player), the cars' "BotPath" with a gate over every few points under "Gates" (the track data's
// checkpoint markers), the "FinishLine" tagged "finish", the "RespawnZone" below everything, the
// camera volumes "CameraController" and "CameraController2" round the camera corner with the
// "SecondCam" outside it, the glass "Window" and the "Supports" under the straights.
class MultiplayerCircuit : public RacedCircuit {
 public:
  int cameraCorner = -1;                    // the curve the second camera watches (-1: no camera volumes)
  int gateEvery = 3;                        // a checkpoint gate over every this many path points
  engine::Ref<MultiplayerManager> manager;  // gets the spawn points

 protected:
  bool build(const engine::CircuitLayout& circuit) override;
};

}  // namespace game
