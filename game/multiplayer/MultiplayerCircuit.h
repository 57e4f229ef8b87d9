// The online race's track, described by its segments and laid out when its scene loads.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/track/TrackSegment.h"

namespace game {

class MultiplayerManager;

// On the track's object, beside its LevelDataScript. The scene file gives the circuit's segments
// (two straights with "length": "free" get the lengths that close it), the glass window's place
// and the corner the second camera watches; layOut() builds the track's objects from them and
// points the track data and the manager at them: the "Deck", the two "Spawns" side by side on
// the grid (0 for the room's master, 1 for the other player), the cars' "BotPath" with a gate
// over every few points under "Gates" (the track data's checkpoint markers), the "FinishLine"
// tagged "finish", the "RespawnZone" below everything, the camera volumes "CameraController"
// and "CameraController2" round the camera corner with the "SecondCam" outside it, the glass
// "Window" and the "Supports" under the straights.
class MultiplayerCircuit : public engine::Component {
 public:
  std::vector<engine::TrackSegment> segments;  // every one with rails
  std::vector<size_t> freeStraights;           // read with the segments
  int windowSegment = -1;                      // the glass window across the deck: its segment (-1: none) …
  float windowAlong = 0.5f;                    // … and the fraction of it
  int cameraCorner = -1;                       // the curve the second camera watches (-1: no camera volumes)
  int gateEvery = 3;                           // a checkpoint gate over every this many path points
  engine::Ref<MultiplayerManager> manager;     // gets the spawn points

  // Builds the track's objects once; false, with the reason logged, when the segments make no
  // circuit (the scene then has no track).
  bool layOut();
  bool laidOut() const { return laidOut_; }

  void awake() override { layOut(); }

 private:
  bool laidOut_ = false;
};

}  // namespace game
