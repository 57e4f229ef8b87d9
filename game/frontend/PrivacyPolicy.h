// The first-run privacy-policy dialogue: shown until it has been answered once.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

class PrivacyPolicy : public engine::Component {
 public:
  engine::Ref<engine::GameObject> privacyPolicyDialogue;

  void start() override;
  // Either answer closes the dialogue for good.
  void yesClicked();
  void noClicked();
  // Closes it for good and opens the privacy-policy page.
  void showPrivacyClicked();

 private:
  void answered();
};

}  // namespace game
