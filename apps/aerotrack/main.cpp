// The game's entry point: command line, then a headless or windowed run.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "apps/aerotrack/GameApp.h"

int main(int argc, char** argv) {
  aerotrack::AppOptions opts;
  CLI::App cli{"Aerotrack: stunt, race, derby and bike levels high above the ground"};
  cli.add_flag("--headless", opts.headless, "run without a window (also when there is no display)");
  cli.add_option("--data-dir", opts.host.dataDir, "folder for settings.db, analytics/ and logs/");
  cli.add_option("--content", opts.host.contentDir, "content folder (scenes, templates, app.json)");
  cli.add_option("--script", opts.script, "drive the run with a script and exit with its status");
  cli.add_option("--seed", opts.host.seed, "seed of the run's random source");
  cli.add_option("--frame-dt", opts.host.frameDt, "real time of one headless frame, seconds")
      ->check(CLI::Range(0.0005, 0.5));
  cli.add_option("--device-memory", opts.host.device.memoryMB, "system memory of the device, MB")
      ->check(CLI::Range(1, 1 << 20));
  cli.add_option("--os", opts.host.device.osDescription, "operating-system description of the device");
  bool noStore = false, offline = false;
  cli.add_flag("--no-store-app", noStore, "the device has no app-store application");
  cli.add_flag("--offline", offline, "no network is reachable");
  cli.add_flag("--touch", opts.host.device.touchScreen, "the device has a touch screen");
  cli.add_option("--seconds", opts.seconds, "without a script: stop after this much real time (headless default 3)");
  cli.add_option("--screenshot", opts.screenshotFile, "save a PNG of the window after --screenshot-after seconds");
  cli.add_option("--screenshot-after", opts.screenshotAfter, "seconds before the --screenshot is taken");
  cli.add_flag("--verbose", opts.host.echoLog, "print every log line");
  cli.add_option("--ad-fill", opts.host.adFillRate, "share of ad loads that get an ad")->check(CLI::Range(0.0, 1.0));
  cli.add_option("--ad-latency", opts.host.adLoadLatency, "seconds until an ad load is answered")
      ->check(CLI::Range(0.0, 600.0));
  cli.add_option("--ad-reward", opts.host.adRewardedOutcome, "how a rewarded video ends: watched, closed or failed")
      ->check(CLI::IsMember({"watched", "closed", "failed"}));
  cli.add_option("--rooms-server", opts.host.roomsServer,
                 "room server of the online race, HOST:PORT (default from app.json)");
  cli.add_flag("--realtime", opts.host.realtime, "headless frames keep pace with the wall clock");
  CLI11_PARSE(cli, argc, argv);
  opts.host.device.storeAppInstalled = !noStore;
  opts.host.device.networkReachable = !offline;
  if (opts.host.dataDir.empty()) opts.host.dataDir = aerotrack::GameHost::defaultDataDir();
  return aerotrack::GameApp(opts).run();
}
