// Command-line options and the checks on their values.
#include "apps/aerotrack/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace aerotrack {

namespace {

namespace fs = std::filesystem;

// Declares each command-line option with CLI11, binds it to a field of AppOptions and turns the
// outcome of the parse into an exit status. The validators look at the raw text before CLI11
// converts it, and return an empty string to accept it or a message to refuse it. Options that are
// not given skip their validators, so the field keeps the default from its struct. Once the whole
// line has been accepted, parse fills in what depends on other values: the two inverted device
// flags and the default data folder.
std::string shown(double v) {
  std::ostringstream s;
  // Default stream formatting keeps the text short: 86400.0 prints as 86400, where std::to_string
  // would give 86400.000000.
  s << v;
  return s.str();
}

// A finite number from lo to hi. CLI11's own range check lets NaN through, since no comparison
// with NaN is true.
CLI::Validator number(double lo, double hi) {
  // Built once and captured by value, because the validator outlives this call.
  const std::string range = "a finite number from " + shown(lo) + " to " + shown(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        double v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be consumed: "3s" parses as 3 but stops at the s, so r.ptr falls
        // short of the end and it is refused. "inf" does parse, and isfinite turns it away.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
          return "must be " + range + " (got \"" + text + "\")";
        return "";
      },
      "NUMBER in [" + shown(lo) + ", " + shown(hi) + "]");
}

// Same scheme as number(), for integers with both bounds included. With 1 to 1048576, "1.5" stops
// at the point and "0" is below lo, so both are refused.
CLI::Validator wholeNumber(long long lo, long long hi) {
  const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        long long v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
          return "must be " + range + " (got \"" + text + "\")";
        return "";
      },
      "INT in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
}

// Digits only: no sign, so -1 is not read as 2^64 - 1, and nothing past 2^64 - 1.
CLI::Validator seedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // 18446744073709551616 is one too many and sets r.ec; "0x10" stops at the x, so r.ptr is
        // not at the end.
        if (text.empty() || text[0] == '-' || text[0] == '+' || r.ec != std::errc() ||
            r.ptr != text.data() + text.size())
          return "must be a whole number from 0 to 18446744073709551615 (got \"" + text + "\")";
        return "";
      },
      "UINT64");
}

// "" when text names a regular file, else what is wrong with it as a `kind` file.
std::string regularFileProblem(const std::string& text, const std::string& kind) {
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so an unreachable path gets the
  // same message as a missing one.
  if (!fs::is_regular_file(text, ec))
    return "\"" + text + "\" is not a " + kind + " file (missing, or not a regular file)";
  return "";
}

// Checks only that the file is there. Its contents and game version are checked later, in
// GameApp::runReplay.
CLI::Validator replayFile() {
  return CLI::Validator([](std::string& text) -> std::string { return regularFileProblem(text, "replay"); }, "FILE");
}

// The file itself need not exist yet, and an existing one is accepted. The folder is checked now
// because the write happens only when a level run finishes, which may be long after the start.
CLI::Validator recordFile() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::error_code ec;
        if (text.empty()) return "must name a file";
        if (fs::is_directory(text, ec)) return "\"" + text + "\" is a folder, not a file";
        const fs::path parent = fs::path(text).parent_path();
        // A bare name such as "run.bin" has an empty parent path and means the working folder, so
        // there is no folder to check.
        if (!parent.empty() && !fs::is_directory(parent, ec)) return "the folder of \"" + text + "\" does not exist";
        return "";
      },
      "FILE");
}

CLI::Validator dataFolder() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // CommandLine::parse reads an empty dataDir as "not given" and puts the default there, so
        // an explicit empty value has to be stopped here.
        if (text.empty()) return "must name a folder (an empty value is not the default folder)";
        std::error_code ec;
        const auto st = fs::status(text, ec);
        // A path that does not exist passes, since GameHost::prepareDataDir creates the folder
        // later. Only something else standing at that path is refused.
        if (fs::exists(st) && !fs::is_directory(st)) return "\"" + text + "\" exists and is not a folder";
        return "";
      },
      "DIR");
}

// Unlike the data folder, this one must already exist. Whether it holds a build list comes out
// later, in GameHost::readBuildList.
CLI::Validator contentFolder() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::error_code ec;
        if (text.empty() || !fs::is_directory(text, ec)) return "\"" + text + "\" is not a folder";
        return "";
      },
      "DIR");
}

CLI::Validator scriptFile() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Tested before opening, because on some platforms a stream can be opened on a folder
        // without an error.
        if (std::string problem = regularFileProblem(text, "script"); !problem.empty()) return problem;
        std::ifstream in(text);
        if (!in) return "cannot read \"" + text + "\"";
        return "";
      },
      "FILE");
}

// CLI11 keeps references to these variables and writes them during the parse, so opts, noStore and
// offline must all outlive cli.
void addOptions(CLI::App& cli, AppOptions& opts, bool& noStore, bool& offline) {
  HostOptions& h = opts.host;
  cli.add_flag("--headless", opts.headless, "run without a window (also when there is no display)");
  cli.add_option("--data-dir", h.dataDir, "folder for settings.db, analytics/ and logs/")->check(dataFolder());
  cli.add_option("--content", h.contentDir, "content folder (scenes, templates, app.json)")->check(contentFolder());
  cli.add_option("--script", opts.script, "drive the run with a script and exit with its status")->check(scriptFile());
  cli.add_option("--seed", h.seed, "seed of the run's random source")->check(seedNumber());
  cli.add_option("--frame-dt", h.frameDt, "real time of one headless frame, seconds")->check(number(0.0005, 0.5));
  cli.add_option("--device-memory", h.device.memoryMB, "system memory of the device, MB")
      ->check(wholeNumber(1, 1 << 20));
  cli.add_option("--os", h.device.osDescription, "operating-system description of the device");
  cli.add_flag("--no-store-app", noStore, "the device has no app-store application");
  cli.add_flag("--offline", offline, "no network is reachable");
  cli.add_flag("--touch", h.device.touchScreen, "the device has a touch screen");
  // The validator refuses negative values, so the default of -1 can only mean that the option was
  // not given.
  cli.add_option("--seconds", opts.seconds, "without a script: stop after this much real time (headless default 3)")
      ->check(number(0.0, AppOptions::kMaxSeconds));
  cli.add_option("--screenshot", opts.screenshotFile, "save a PNG of the window after --screenshot-after seconds");
  cli.add_option("--screenshot-after", opts.screenshotAfter, "seconds before the --screenshot is taken")
      ->check(number(0.0, AppOptions::kMaxSeconds));
  cli.add_flag("--verbose", h.echoLog, "print every log line");
  cli.add_option("--ad-fill", h.adFillRate, "share of ad loads that get an ad")->check(number(0.0, 1.0));
  cli.add_option("--ad-latency", h.adLoadLatency, "seconds until an ad load is answered")->check(number(0.0, 600.0));
  cli.add_option("--ad-reward", h.adRewardedOutcome, "how a rewarded video ends: watched, closed or failed")
      ->check(CLI::IsMember({"watched", "closed", "failed"}));
  cli.add_option("--rooms-server", h.roomsServer, "room server of the online race, HOST:PORT (default from app.json)");
  cli.add_flag("--realtime", h.realtime, "headless frames keep pace with the wall clock");
  cli.add_option("--record", h.recordFile, "write the first finished level run to this replay file")
      ->check(recordFile());
  cli.add_option("--replay", opts.replayFile,
                 "play a recorded level run again; exit 0 when it reaches the recorded finish, 3 when it diverges")
      ->check(replayFile());
}

}  // namespace

std::optional<int> CommandLine::parse(int argc, const char* const* argv, AppOptions& opts, std::ostream& out,
                                      std::ostream& err) {
  CLI::App cli{"Aerotrack: stunt, race, derby and bike levels high above the ground"};
  bool noStore = false, offline = false;
  addOptions(cli, opts, noStore, offline);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints. Its own return value is a CLI11 error number, which is
    // dropped in favour of kUsageError.
    cli.exit(e, out, err);
    return kUsageError;
  }
  // The flags say what is missing while the fields say what is present, hence the locals and the
  // negation.
  opts.host.device.storeAppInstalled = !noStore;
  opts.host.device.networkReachable = !offline;
  if (opts.host.dataDir.empty()) opts.host.dataDir = GameHost::defaultDataDir();
  return std::nullopt;
}

}  // namespace aerotrack
