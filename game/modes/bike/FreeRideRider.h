// The rider in the city: a fall off the edge of the world puts the bike back on the nearest street.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class BikeFollowCamera;
class CityBuilder;
}  // namespace engine

namespace game {

class FreeRideRider : public engine::Component {
 public:
  engine::Ref<engine::CityBuilder> city;               // found by type when the scene leaves it unset
  engine::Ref<engine::BikeFollowCamera> followCamera;  // the same
  float fallHeight = -4.0f;                            // below this the rider has left the world
  int falls = 0;                                       // respawns so far

  void start() override;
  void fixedUpdate() override;

  // Back on the street centre line nearest to where the bike is, at rest, facing along it
  // the way the bike was heading; the camera comes along.
  void backOnStreet();
};

}  // namespace game
