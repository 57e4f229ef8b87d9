// Running the game headless or in a window.
#include "apps/aerotrack/GameApp.h"

#include <cstdlib>
#include <iostream>
#include <spdlog/spdlog.h>

#include "apps/aerotrack/ScriptRunner.h"

namespace aerotrack {

int GameApp::run() {
  if (!options_.headless) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) options_.headless = true;
  }
  if (!options_.script.empty()) options_.host.echoLog = true;
  GameHost host(options_.host);
  std::string error;
  if (!host.boot(&error)) {
    std::cerr << "Aerotrack cannot start: " << error << "\n";
    return 1;
  }
  if (!options_.headless) spdlog::warn("No window support in this build yet; running headless");
  return runHeadless(host);
}

int GameApp::runHeadless(GameHost& host) {
  if (!options_.script.empty()) {
    ScriptRunner runner(host);
    const int status = runner.runFile(options_.script);
    std::cout << "Script " << (status == 0 ? "passed" : "failed") << " with status " << status << std::endl;
    return status;
  }
  host.advance(options_.seconds);
  engine::Scene* s = host.world().activeScene();
  std::cout << "Ran " << options_.seconds << " s headless; scene " << (s ? s->name() : "none") << std::endl;
  return host.world().quitStatus();
}

}  // namespace aerotrack
