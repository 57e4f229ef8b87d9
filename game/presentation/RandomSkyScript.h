// The sky of a stunt level, its slow turn, and the scene's loading-advertisement overlay.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Skybox.h"

namespace engine {
class GameObject;
struct Material;
}  // namespace engine

namespace game {

class LevelController;

class RandomSkyScript : public engine::Component {
 public:
  std::string SkyboxObj1, SkyboxObj2, SkyboxObj3, SkyboxObj4, SkyboxObj5;
  engine::Ref<LevelController> GM;
  // Shown by the level controllers before an interstitial, hidden by the ad controller once
  // the interstitial has loaded.
  engine::Ref<engine::GameObject> loadingAd;

  void start() override;
  void lateUpdate() override;
  void SetSkyBoxAccordingToLevel();

 private:
  // The active scene's sky, looked up once: the turn is set every frame.
  engine::Skybox* sky();
  engine::Ref<engine::Skybox> sky_;
  // The material the sky turns, the name it was found by and the world's services then.
  std::shared_ptr<engine::Material> turned_;
  std::uint64_t turnedWith_ = 0;
  std::string turnedName_;
};

}  // namespace game
