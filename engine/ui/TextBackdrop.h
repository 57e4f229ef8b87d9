// The plate behind a text that comes and goes: shown only while the text has something to say.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Text;

// Sits next to an Image; the image is enabled while the text holds more than blanks, so a
// message over the 3D view always stands on its fill and no empty plate is left behind.
class TextBackdrop : public Component {
 public:
  Ref<Text> text;

  void lateUpdate() override;
};

}  // namespace engine
