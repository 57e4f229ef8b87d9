// Type registration of the UI components.
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/AttentionAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SlideAnimation.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBackdrop.h"
#include "engine/ui/UiRect.h"

namespace engine {

// Registers each UI component under the name of its class, together with the members that are
// exposed as fields. State that the components work out for themselves while running is left out.
void registerUiTypes(TypeRegistry& r) {
  r.add<Canvas>("Canvas").fields(AERO_NAMED(Canvas, referenceSize, sortOrder, worldSpace, worldScale));
  r.add<UiRect>("UiRect").fields(AERO_NAMED(UiRect, anchor, pivot, offset, size));
  r.add<Image>("Image").fields(AERO_NAMED(Image, sprite, color, fillAmount, filled));
  r.add<Text>("Text").fields(AERO_NAMED(Text, text, color, fontSize));
  r.add<TextBackdrop>("TextBackdrop").fields(AERO_NAMED(TextBackdrop, text));
  // `listeners` is not registered: it holds std::function objects added by code, whereas onClick
  // holds bindings that click() runs through the registry.
  r.add<Button>("Button").fields(AERO_NAMED(Button, interactable, pulse, onClick));
  r.add<InputField>("InputField")
      .fields(AERO_NAMED(InputField, text, placeholder, characterLimit, interactable, onEndEdit));
  r.add<AttentionAnimation>("AttentionAnimation").fields(AERO_NAMED(AttentionAnimation, speed, amount));
  // The resting place and progress stay out, since start() takes the first from the UiRect's
  // offset and resets the second to 0.
  r.add<SlideAnimation>("SlideAnimation").fields(AERO_NAMED(SlideAnimation, SlideDown, hiddenOffset, seconds));
}

}  // namespace engine
