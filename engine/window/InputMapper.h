// Turns window events into the game's input: driving keys, the back key, pointer, touches, pads.
#pragma once
#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Button;
class InputField;
class UiFrame;
class World;

// Keyboard: W / Up accelerate, S / Down and Space brake, A / Left and D / Right steer,
// Shift nitro; every key also reaches Input::pressKey by its SDL name ("Escape", "Space",
// "W"), and the Android back key arrives as "Escape". Pad (SDL game controller): right
// trigger or A accelerates, left trigger or X brakes, the left stick and the pad's left /
// right steer, B nitro, Back and Start are "Escape". Mouse: a press on a button that can be
// pressed clicks it when released over it (Button::click, as a script's press); anywhere
// else it is the pointer (Down, Drag, Up) in window pixels with +Y up. The right button,
// or Ctrl with the left one, is a two-finger drag.
class InputMapper {
 public:
  ~InputMapper();
  // Feeds one event. ui is the layout the player sees; textEditing silences game keys.
  void handle(const SDL_Event& e, World& world, const UiFrame& ui, const glm::vec2& windowSize, bool textEditing);
  bool quitRequested() const { return quit_; }
  const Button* hoveredButton() const { return hovered_.get(); }
  const Button* pressedButton() const { return pressed_.get(); }
  // How many buttons were clicked since the last call (the window's click sound).
  int takeClicks();
  // The text field the player clicked since the last call, to take the keyboard.
  InputField* takeFocusRequest();

  // The driving input a key stands for, or null.
  static const char* drivingInputFor(SDL_Keycode key);
  // The driving input a pad button stands for, or null.
  static const char* drivingInputForPad(Uint8 button);

 private:
  void setSource(World& world, const std::string& input, int source, bool down);
  void handleKey(const SDL_KeyboardEvent& k, World& world, bool textEditing);
  void handleMouse(const SDL_Event& e, World& world, const UiFrame& ui, const glm::vec2& windowSize);
  void handlePad(const SDL_Event& e, World& world);

  std::map<std::string, std::set<int>> sources_;  // which keys / pad parts hold each input
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  Ref<Button> pressed_, hovered_;
  Ref<InputField> focus_;
  bool pointerDown_ = false;
  bool quit_ = false;
  int clicks_ = 0;
};

}  // namespace engine
