// The online race's controller: both players' cars, the countdown, the result and the way back.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class ChaseCamera;
class DrivingButtons;
class GameObject;
class NetworkClient;
class NetworkView;
class RadialBlur;
class Text;
}  // namespace engine

namespace game {

// Sits next to the scene's own network view, which belongs to the room's master. The messages
// between the two players run the operations of the same name below on both clients.
class MultiplayerManager : public engine::Component {
 public:
  static constexpr const char* menuScene = "MainMenu";
  static constexpr double resultSeconds = 3.0;
  static constexpr float followDistance = 5.0f;
  static constexpr float nitroFollowDistance = 6.0f;

  // Scene fields.
  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;  // 0: the master's car, 1: the other's
  engine::Ref<engine::ChaseCamera> chaseCamera;
  engine::Ref<engine::Text> msg;
  engine::Ref<engine::GameObject> MsgBackGround;
  engine::Ref<engine::GameObject> You_won;
  engine::Ref<engine::GameObject> You_Lose;
  engine::Ref<engine::GameObject> Pausepanel;
  engine::Ref<engine::RadialBlur> blurradial;
  engine::Ref<engine::DrivingButtons> mobilebuttons;

  // State.
  engine::Ref<engine::GameObject> Player;      // this client's own car
  engine::Ref<engine::GameObject> finishline;  // the object tagged "finish"
  bool MasterhitFinishLineFirstbool = false;
  bool FinishedLineNotReached = false;
  bool client_connectedbool = false;
  bool useNitro = false;

  // The spawnable template of a garage vehicle; none for the vehicles without an online car.
  static std::optional<std::string> carTemplate(int vehicleIndex);

  void start() override;
  void update() override;

  // Messages between the clients (each runs on both).
  void ClientIsConnecting();
  void SendMsgtoOther();
  void ShowingStartingNus();
  void client_connectedbool_Making_false();
  void FinishLineReached();

  // Buttons.
  void PausingGame();
  void Resume();
  void ShowBackCamera();
  void ShowFrontCamera();
  void UseNitro();
  void UseNitroStop();
  void LevlFinished();
  // Scene helpers for the two-state buttons (nitro on / off, rear / front view).
  void ActivatePanel(engine::GameObject* panel);
  void DeactivatePanel(engine::GameObject* panel);

  void ShowCar(engine::GameObject* point);
  void LoadingMainMenu();
  engine::Routine StartNuCounting();

  // Whether this client has shown its won or lost panel.
  bool resultShown() const { return resultShown_; }

 private:
  engine::NetworkClient* network() const;
  engine::NetworkView* view() const;
  void send(const std::string& message);
  bool isMaster() const;
  bool roomEmptied() const;
  void leaveForMenu();
  void easeFollowDistance();
  void setMsg(const std::string& text);
  engine::GameObject* ownBackCamera() const;

  bool resultShown_ = false;
  bool leaving_ = false;
};

}  // namespace game
