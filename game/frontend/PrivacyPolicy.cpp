// Privacy-policy dialogue.
#include "game/frontend/PrivacyPolicy.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/foundation/AppLinks.h"
#include "game/foundation/Keys.h"
#include "game/foundation/Prefs.h"

namespace game {

void PrivacyPolicy::start() {
  // Only a stored 1 counts as answered; with any other value the dialogue comes up again.
  if (Prefs(world()).get(keys::policyshow) == 1) return;
  if (auto* d = privacyPolicyDialogue.get()) d->setActive(true);
}

// Yes and no both end here and store the same 1, so the preference records that an answer was
// given, not which one.
void PrivacyPolicy::answered() {
  if (auto* d = privacyPolicyDialogue.get()) d->setActive(false);
  Prefs(world()).set(keys::policyshow, 1);
}

void PrivacyPolicy::yesClicked() { answered(); }
void PrivacyPolicy::noClicked() { answered(); }

void PrivacyPolicy::showPrivacyClicked() {
  answered();
  AppLinks::open(world(), AppLinks::privacyPolicy);
}

}  // namespace game
