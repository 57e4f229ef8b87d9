// The first-run initialisation of the settings store: sound on, 700 points, free paints.
#pragma once

namespace game {

class Prefs;

class FirstRun {
 public:
  static constexpr int startingPoints = 700;
  static constexpr int freePaintCount = 7;  // paints 0 … 6 of every vehicle but vehicle 3
  static constexpr int defaultVehicleCount = 11;

  // Runs the initialisation when "FirstTime" reads 0; returns whether it ran.
  static bool runIfNeeded(Prefs& prefs, int vehicleCount);
  // Writes, in this order: the markers and points, the applied paints of ten vehicles, then
  // the ownership of the free paints for every vehicle of the garage list except vehicle 3.
  // Nothing else is touched, so bought vehicles, paints and progress survive a rerun.
  static void initialise(Prefs& prefs, int vehicleCount);
};

}  // namespace game
