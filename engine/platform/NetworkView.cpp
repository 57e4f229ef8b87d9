// Whether a view is this client's own.
#include "engine/platform/NetworkView.h"

#include "engine/core/World.h"
#include "engine/platform/NetworkClient.h"

namespace engine {

bool NetworkView::isMine() const {
  const NetworkClient* client = world().service<NetworkClient>();
  return client ? client->isMine(*this) : true;
}

}  // namespace engine
