// Placing a circuit's objects: its deck and what sits on it, for every scene raced on a circuit.
#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/track/CircuitLayout.h"
#include "engine/track/TrackSegment.h"

namespace engine {
class BoxCollider;
class Component;
class GameObject;
class LoadContext;
class TrackBuilder;
class World;
}  // namespace engine

namespace game {

// Every circuit starts with its start-and-finish straight at 150 m, running along +Z, 24 m wide:
// the finish line lies 30 m into it and the grid 30 m beyond, so a race is one lap from the grid
// round to the line. The placer makes the objects (anchored on the deck it made, so they sit
// where the deck is) as they are to be, before they join the scene; fractions along a segment
// are kept to 1e-4 and offsets to the millimetre, so that a placing does not hang on the last
// bits of the walk.
class CircuitPlacer {
 public:
  using Spot = engine::CircuitLayout::Spot;

  static constexpr float kWidth = 24.0f;    // deck width
  static constexpr float kHeight = 150.0f;  // deck height of the start straight
  static constexpr double kLineAt = 30.0;   // metres into the start straight: the finish line
  static constexpr double kGridAt = 60.0;   // metres into the start straight: the grid (the cars' middles)

  // A circuit's segments as a scene file gives them: a track's, but for the two straights whose
  // "length" is "free" (their indices go to `freeStraights`).
  static void readSegments(std::vector<engine::TrackSegment>& segments, std::vector<size_t>& freeStraights,
                           const nlohmann::json& j, engine::LoadContext& ctx);
  // The closed circuit of `segments`, every one with rails, starting with a straight and with
  // room for a window on `windowSegment` (-1: none); null, with the reason logged for `owner`,
  // when they make no circuit.
  static std::unique_ptr<engine::CircuitLayout> close(const std::vector<engine::TrackSegment>& segments,
                                                      const std::vector<size_t>& freeStraights, int windowSegment,
                                                      const engine::Component& owner);

  CircuitPlacer(engine::World& world, const engine::CircuitLayout& circuit);

  const engine::CircuitLayout& circuit() const { return circuit_; }
  // The deck, named `name`, under `parent`: what everything after it is anchored on.
  engine::TrackBuilder& addTrack(engine::GameObject& parent, const std::string& name);

  std::unique_ptr<engine::GameObject> object(const std::string& name) const;
  engine::GameObject& add(engine::GameObject& parent, std::unique_ptr<engine::GameObject> child) const;
  // An object on the deck: a fraction of a segment, shifted right, up and forward.
  std::unique_ptr<engine::GameObject> anchored(const std::string& name, Spot at, glm::dvec3 offset, bool follow = true,
                                               glm::vec3 rotation = glm::vec3(0.0f)) const;
  // A spot on the start straight, metres into it.
  Spot onStart(double metres) const { return {0, metres / startStraight_}; }
  std::unique_ptr<engine::GameObject> box(const std::string& name, glm::vec3 position, glm::vec3 scale,
                                          const std::string& material, bool shadows = true) const;
  static engine::BoxCollider& trigger(engine::GameObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));

  // The cars' path "BotPath": a point "P0", "P1" … at each spot, a little above the deck.
  engine::GameObject& addPath(engine::GameObject& parent, const std::vector<Spot>& spots) const;
  // The line across the start straight with its stripe, posts and banner, its trigger over the
  // whole deck; the caller says what makes it the finish.
  std::unique_ptr<engine::GameObject> finishLine() const;
  // Below the lowest deck: a fall from anywhere ends in a respawn volume ("collider").
  void addRespawnZone(engine::GameObject& parent) const;
  // Supports under the straights and ramps, for the look of a circuit high above the fields.
  void addSupports(engine::GameObject& parent) const;
  // The glass window across the deck, which shatters when a car drives into it.
  void addWindow(engine::GameObject& parent, int segment, float along) const;

 private:
  engine::World& world_;
  const engine::CircuitLayout& circuit_;
  engine::TrackBuilder* track_ = nullptr;
  double startStraight_ = 0.0;
};

}  // namespace game
