// The game's command line: bad values are refused with a message and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/aerotrack/CommandLine.h"
#include "support/TempDir.h"

using aerotrack::AppOptions;
using aerotrack::CommandLine;

namespace {

// An empty status means parsing accepted the arguments and the program may go on; a value is the
// exit status to stop with. Only the error stream is kept, so text sent to the normal output is
// dropped.
struct Parsed {
  std::optional<int> status;
  std::string err;
  AppOptions options;
};

// Takes the arguments without the program name and puts that in front. The insert has to come
// before the pointers are collected, since it moves the strings that argv points into.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "aerotrack");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.status = CommandLine::parse(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.err = err.str();
  return p;
}

// The message is matched as a part of the error text, so a row can give just its telling piece. An
// argument may hold {dir}, because the table is built before the test's temporary folder exists.
struct BadCase {
  std::vector<std::string> args;
  const char* message;
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

}  // namespace

TEST_P(BadCommandLine, IsRefusedWithExitStatus2AndSaysWhy) {
  testing_support::TempDir dir;
  std::vector<std::string> args;
  for (auto a : GetParam().args) {
    // Replaces the first {dir} only, 5 characters long: "{dir}/file" becomes the folder's path
    // followed by "/file".
    if (const auto at = a.find("{dir}"); at != std::string::npos) a.replace(at, 5, dir.path().string());
    args.push_back(a);
  }
  // Must exist before parsing, so that the rows naming {dir}/file meet a plain file where a folder
  // is wanted.
  dir.write("file", "not a folder");
  const Parsed p = parse(args);
  ASSERT_TRUE(p.status.has_value());
  EXPECT_EQ(*p.status, CommandLine::kUsageError);
  EXPECT_NE(p.err.find(GetParam().message), std::string::npos) << p.err;
}

// The nan rows matter because NaN compares false with both limits, so a plain below-or-above check
// would let it pass. The seed 18446744073709551616 is 2^64, one past the largest accepted.
INSTANTIATE_TEST_SUITE_P(
    Values, BadCommandLine,
    ::testing::Values(
        BadCase{{"--frame-dt", "nan"}, "--frame-dt: must be a finite number from 0.0005 to 0.5"},
        BadCase{{"--frame-dt", "inf"}, "--frame-dt: must be a finite"},
        BadCase{{"--frame-dt", "0"}, "--frame-dt: must be a finite"},
        BadCase{{"--ad-fill", "nan"}, "--ad-fill: must be a finite number from 0 to 1"},
        BadCase{{"--ad-fill", "1.5"}, "--ad-fill: must be"}, BadCase{{"--ad-latency", "-inf"}, "--ad-latency: must be"},
        BadCase{{"--seconds", "inf"}, "--seconds: must be a finite number from 0 to 86400"},
        BadCase{{"--seconds", "1e300"}, "--seconds: must be"}, BadCase{{"--seconds", "nan"}, "--seconds: must be"},
        BadCase{{"--seconds", "-5"}, "--seconds: must be"}, BadCase{{"--seconds", "3 s"}, "--seconds: must be"},
        BadCase{{"--screenshot-after", "nan"}, "--screenshot-after: must be"},
        BadCase{{"--device-memory", "nan"}, "--device-memory: must be a whole number from 1 to 1048576"},
        BadCase{{"--device-memory", "4096.5"}, "--device-memory: must be"},
        BadCase{{"--device-memory", "99999999999999999999"}, "--device-memory: must be"},
        BadCase{{"--seed", "-1"}, "--seed: must be a whole number from 0 to 18446744073709551615"},
        BadCase{{"--seed", "18446744073709551616"}, "--seed: must be"}, BadCase{{"--seed", "+3"}, "--seed: must be"},
        BadCase{{"--seed", "0x10"}, "--seed: must be"}, BadCase{{"--data-dir", ""}, "--data-dir: must name a folder"},
        BadCase{{"--data-dir", "{dir}/file"}, "exists and is not a folder"},
        BadCase{{"--content", "{dir}/file"}, "--content: "}, BadCase{{"--script", "{dir}"}, "not a script file"},
        BadCase{{"--script", "{dir}/missing.script"}, "not a script file"},
        BadCase{{"--ad-reward", "maybe"}, "--ad-reward"}, BadCase{{"--no-such-option"}, "no-such-option"}));

// Several values sit exactly on a limit, which must be accepted: seed 2^64 - 1, 0 seconds, ad fill
// 1 and device memory 1048576.
TEST(CommandLine, GoodValuesReachTheOptions) {
  testing_support::TempDir dir;
  const auto script = dir.write("a.script", "quit\n");
  const Parsed p =
      parse({"--seed", "18446744073709551615", "--frame-dt", "0.02", "--seconds", "0", "--ad-fill", "1", "--data-dir",
             (dir / "data").string(), "--script", script.string(), "--device-memory", "1048576", "--offline"});
  ASSERT_FALSE(p.status.has_value()) << p.err;
  EXPECT_EQ(p.options.host.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(p.options.host.frameDt, 0.02);
  EXPECT_DOUBLE_EQ(p.options.seconds, 0.0);
  EXPECT_EQ(p.options.host.adFillRate, 1.0);
  EXPECT_EQ(p.options.host.device.memoryMB, 1048576);
  EXPECT_FALSE(p.options.host.device.networkReachable);
  EXPECT_EQ(p.options.host.dataDir, dir / "data");
}

// An empty status does not equal 0, so this also fails if parsing would let the game start.
TEST(CommandLine, HelpExitsWithZero) { EXPECT_EQ(parse({"--help"}).status, 0); }

TEST(CommandLine, ADataFolderThatCannotBeMadeIsAnError) {
  testing_support::TempDir dir;
  dir.write("file", "x");
  std::string why;
  // A folder cannot be made beneath a plain file, and the reason has to name the path.
  EXPECT_FALSE(aerotrack::GameHost::prepareDataDir(dir / "file" / "data", &why));
  EXPECT_NE(why.find("file/data"), std::string::npos) << why;
  // Neither folder exists beforehand, so a missing parent must not count as an error.
  EXPECT_TRUE(aerotrack::GameHost::prepareDataDir(dir / "new" / "data", &why)) << why;
}
