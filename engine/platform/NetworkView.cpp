// Whether a view is this client's own.
#include "engine/platform/NetworkView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"

namespace engine {

// Asks the world's network client who owns a view and counts the view as this client's own when
// there is no such client; the tag searches are built on that answer.
bool NetworkView::isMine() const {
  const NetworkClient* client = world().service<NetworkClient>();
  return client ? client->isMine(*this) : true;
}

bool NetworkView::isOthersCopy(const GameObject& object) {
  const NetworkView* view = object.getComponent<NetworkView>();
  // An object without a view gives false, so purely local objects stay in ownWithTag's result.
  return view && !view->isMine();
}

std::vector<GameObject*> NetworkView::ownWithTag(const World& world, std::string_view tag) {
  std::vector<GameObject*> own = world.findAllWithTag(tag);
  std::erase_if(own, [](const GameObject* o) { return isOthersCopy(*o); });
  return own;
}

GameObject* NetworkView::firstOwnWithTag(const World& world, std::string_view tag) {
  const std::vector<GameObject*> own = ownWithTag(world, tag);
  return own.empty() ? nullptr : own.front();
}

}  // namespace engine
