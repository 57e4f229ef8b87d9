// aerotrack-rooms: the room server of the two-player online race.
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "apps/rooms/RoomServer.h"
#include "apps/rooms/ServerSettings.h"
#include "engine/platform/ContentDirectory.h"

namespace {

// Merges command-line options with the defaults from app.json, starts the room server and runs it
// until a signal sets this flag. The exit code is 1 when the content folder is not found or the
// port cannot be opened.
std::atomic<bool> stopRequested{false};

// Does no more than set the flag, as little else is allowed in a signal handler; run sees it
// between passes and does the goodbyes itself.
extern "C" void onStopSignal(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
  std::string content;
  std::string portFile;
  int port = -1;
  rooms::ServerOptions options;
  CLI::App cli{"aerotrack-rooms: lobby and rooms of two for Aerotrack's online race"};
  cli.add_option("--port", port, "UDP port to listen on (default: the port of \"rooms\" in app.json; 0: any free)")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--bind", options.bindAddress, "address to listen on")->capture_default_str();
  cli.add_option("--content", content,
                 "content folder whose app.json holds the defaults (default: found as the game finds it)");
  cli.add_option("--label", options.label, "game-version label a client must bring (default from app.json)");
  cli.add_option("--port-file", portFile, "write the port listened on to this file once listening");
  CLI11_PARSE(cli, argc, argv);
  spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  if (content.empty()) content = engine::ContentDirectory::find().string();
  if (content.empty()) {
    std::cerr << "aerotrack-rooms: " << engine::ContentDirectory::notFoundMessage()
              << "; give one with --content DIR\n";
    return 1;
  }

  const rooms::ServerSettings defaults = rooms::ServerSettings::load(std::filesystem::path(content) / "app.json");
  // -1 means the option was not given, so an explicit 0 still asks for any free port.
  options.port = port >= 0 ? static_cast<std::uint16_t>(port) : defaults.port;
  if (options.label.empty()) options.label = defaults.label;

  rooms::RoomServer server(options);
  if (!server.start()) return 1;
  if (!portFile.empty()) {
    // Written under another name and then renamed, so that whoever waits for the port file does
    // not read it half written.
    const std::string tmp = portFile + ".tmp";
    std::ofstream(tmp) << server.port() << "\n";
    std::filesystem::rename(tmp, portFile);
  }
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
  server.run(stopRequested);
  spdlog::info("Rooms: stopped");
  return 0;
}
