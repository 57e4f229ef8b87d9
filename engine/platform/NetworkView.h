// The network identity of an object: its view id, and which player owns it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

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
};

}  // namespace engine
