// Text backdrop: follows whether its text is blank.
#include "engine/ui/TextBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void TextBackdrop::lateUpdate() {
  auto* image = gameObject().getComponent<Image>();
  if (!image) return;
  const Text* t = text.get();
  const bool says = t && t->text.find_first_not_of(' ') != std::string::npos;
  if (image->enabled() != says) image->setEnabled(says);
}

}  // namespace engine
