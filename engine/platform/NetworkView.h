// The network identity of an object: its view id, and which player owns it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;
class World;

// A scene's own views are set in the scene file (viewID 1…999) and belong to the room's master;
// a networked copy gets its view when the network client creates it. Named messages through a
// view run the operation of that name on the components of the view's object.
class NetworkView : public Component {
 public:
  int viewID = 0;
  // State: the owning player (0 for a scene view) and the template the copy was made from.
  std::uint16_t owner = 0;
  std::string templateName;

  // Whether this client owns the view (for a scene view: whether it is the room's master).
  bool isMine() const;

  // Whether the object is another player's networked copy: it carries the tags of the template
  // (a car copy is tagged "Player" like our own car), but its owner drives it.
  static bool isOthersCopy(const GameObject& object);
  // The objects with the tag, in the world's order, without other players' copies.
  static std::vector<GameObject*> ownWithTag(const World& world, std::string_view tag);
  // The first of them (none: nullptr): the object of that tag this client drives.
  static GameObject* firstOwnWithTag(const World& world, std::string_view tag);
};

}  // namespace engine
