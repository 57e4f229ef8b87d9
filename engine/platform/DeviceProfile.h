// The device the game believes it runs on: memory, OS description, store app, network.
#pragma once
#include <string>

namespace engine {

// Set from the command line in every run, so tests can play any device the game tells apart.
struct DeviceProfile {
  int memoryMB = 4096;
  std::string osDescription = "Android OS 10 / API-29 (QKQ1.190910.002/V12.0.3.0.QFKMIXM)";
  bool storeAppInstalled = true;
  bool networkReachable = true;
  bool packageQueryFails = false;  // the package manager cannot be asked at all
  bool touchScreen = false;
};

}  // namespace engine
