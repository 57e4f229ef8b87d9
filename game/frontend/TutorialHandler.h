// The tutorial overlay: marks the tutorial as shown and steps through hints on request.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class TutorialHandler : public engine::Component {
 public:
  static constexpr double firstStepDelay = 1.5;

  std::vector<std::string> textToShow;                         // one text a step
  std::vector<engine::Ref<engine::GameObject>> objectsToShow;  // one object a step, shown with its text
  engine::Ref<engine::Text> textField;

  // Marks the tutorial as shown before testing the marker, so the steps below never start
  // from a scene start; they stay for a scene that wants to run them.
  void start() override;
  // The first step: time stands still, the first text and object are shown.
  void ShowTutorial();
  // Hides every step object and shows the next step; after the last, closes the overlay.
  void next();
  int step() const { return index; }

 private:
  void hideAllObjects();
  void showStep(int i);
  int index = 0;
};

}  // namespace game
