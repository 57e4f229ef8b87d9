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

void registerUiTypes(TypeRegistry& r) {
  r.add<Canvas>("Canvas")
      .field("referenceSize", &Canvas::referenceSize)
      .field("sortOrder", &Canvas::sortOrder)
      .field("worldSpace", &Canvas::worldSpace)
      .field("worldScale", &Canvas::worldScale);
  r.add<UiRect>("UiRect")
      .field("anchor", &UiRect::anchor)
      .field("pivot", &UiRect::pivot)
      .field("offset", &UiRect::offset)
      .field("size", &UiRect::size);
  r.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("filled", &Image::filled);
  r.add<Text>("Text").field("text", &Text::text).field("color", &Text::color).field("fontSize", &Text::fontSize);
  r.add<TextBackdrop>("TextBackdrop").field("text", &TextBackdrop::text);
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("pulse", &Button::pulse)
      .field("onClick", &Button::onClick);
  r.add<InputField>("InputField")
      .field("text", &InputField::text)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onEndEdit", &InputField::onEndEdit);
  r.add<AttentionAnimation>("AttentionAnimation")
      .field("speed", &AttentionAnimation::speed)
      .field("amount", &AttentionAnimation::amount);
  r.add<SlideAnimation>("SlideAnimation")
      .field("SlideDown", &SlideAnimation::SlideDown)
      .field("hiddenOffset", &SlideAnimation::hiddenOffset)
      .field("seconds", &SlideAnimation::seconds);
}

}  // namespace engine
