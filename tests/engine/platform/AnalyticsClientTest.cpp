// The analytics client: the JSON-lines spool, its sequence across runs, and the dependency check.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsClient.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the analytics client on a temporary folder and reads back the spool it writes, one JSON
// object per line. Parsing here does not throw: a broken line becomes a discarded value that keeps
// its place, so tests can check it and its neighbours. A client takes its next sequence number
// from the spool it finds, so tests about later runs first leave a file behind, by an earlier
// client or by hand, and then construct another client. The last tests use no folder at all and
// cover the dependency check, which answers on a different thread.
std::vector<json> spoolLines(const fs::path& file) {
  std::vector<json> out;
  std::istringstream in(testing_support::readBytes(file));
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
  return out;
}

class AnalyticsClientTest : public ::testing::Test {
 protected:
  // Has to be declared before the spool path, which is built from it. The path repeats the
  // client's own choice of folder and file name, and the first test confirms that they agree.
  testing_support::TempDir dir_;
  fs::path spool_ = dir_ / "analytics" / "events.jsonl";
};

TEST_F(AnalyticsClientTest, EachEventIsAJsonLineReadableWhileTheClientRuns) {
  AnalyticsClient client(dir_.path(), "session-1");
  EXPECT_EQ(client.spoolFile(), spool_);
  client.logEvent("Level_1_start", 3.0);
  client.logEvent("Level_1_clear", 61.25);
  client.logEvent("Multiplayer_start", 70.5);

  const auto lines = spoolLines(spool_);  // still running: nothing may wait in a buffer
  const std::vector<std::pair<std::string, double>> expected = {
      {"Level_1_start", 3.0}, {"Level_1_clear", 61.25}, {"Multiplayer_start", 70.5}};
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_FALSE(lines[i].is_discarded()) << i;
    EXPECT_EQ(lines[i]["name"], expected[i].first);
    // Numbering starts at 0 in an empty folder and rises by one per event.
    EXPECT_EQ(lines[i]["seq"], static_cast<std::int64_t>(i));
    EXPECT_DOUBLE_EQ(lines[i]["time"].get<double>(), expected[i].second);
    EXPECT_EQ(lines[i]["session"], "session-1");
  }
  EXPECT_EQ(client.sentThisRun(), (std::vector<std::string>{"Level_1_start", "Level_1_clear", "Multiplayer_start"}));
  EXPECT_TRUE(client.wasSent("Level_1_clear"));
  EXPECT_FALSE(client.wasSent("Level_2_clear"));
}

TEST_F(AnalyticsClientTest, AnEventIsOnDiskEvenIfTheGameIsKilledRightAfter) {
  pid_t pid = fork();
  if (pid == 0) {
    AnalyticsClient client(dir_.path(), "killed");
    client.logEvent("Level_3_fail", 12.0);
    // SIGKILL cannot be caught, so no destructor runs and no buffer is flushed; only what logEvent
    // has already handed to the system survives.
    raise(SIGKILL);
    // Reached only if the signal failed. It ends the child without returning into the test runner,
    // and the parent's check for a signal then fails.
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto lines = spoolLines(spool_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "Level_3_fail");
}

TEST_F(AnalyticsClientTest, ANewRunGoesOnAfterTheLastLineEvenACutOne) {
  {
    // The inner scope closes the first client before the half line is added behind its two events.
    AnalyticsClient first(dir_.path(), "a");
    first.logEvent("one", 1.0);
    first.logEvent("two", 2.0);
  }
  // A crash in the middle of a write leaves half a line behind.
  std::ofstream(spool_, std::ios::app | std::ios::binary) << R"({"name":"thr)";
  {
    AnalyticsClient second(dir_.path(), "b");
    // The events before used 0 and 1. The cut line offers no usable number and is passed over.
    EXPECT_EQ(second.nextSequence(), 2);
    second.logEvent("three", 0.5);
  }
  const auto lines = spoolLines(spool_);
  // Two whole lines, the fragment and the new event. The client must end the fragment's line
  // first, or "three" would be glued to it and both would be lost.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].is_discarded());
  EXPECT_EQ(lines[3]["name"], "three");
  EXPECT_EQ(lines[3]["seq"], 2);
  EXPECT_EQ(lines[3]["session"], "b");
}

// A spool whose last sequence number is the largest there is (or beyond it) goes on from that
// largest number: it never wraps round to negative numbers.
class AnalyticsSpoolAtTheTop : public AnalyticsClientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnalyticsSpoolAtTheTop, TheSequenceStopsAtItsLargestNumber) {
  constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
  fs::create_directories(spool_.parent_path());
  // The number is written as raw text, because the largest case, the maximum of an unsigned 64-bit
  // integer, does not fit the signed type.
  std::ofstream(spool_, std::ios::binary) << R"({"name":"old","seq":)" << GetParam() << R"(,"time":1,"session":"x"})"
                                          << "\n";
  {
    AnalyticsClient client(dir_.path(), "next");
    // One below the top goes up to the top, the top stays where it is, and a larger number is
    // brought down to it.
    EXPECT_EQ(client.nextSequence(), top);
    client.logEvent("one", 1.0);
    client.logEvent("two", 2.0);
    EXPECT_EQ(client.nextSequence(), top);
  }
  const auto lines = spoolLines(spool_);
  ASSERT_EQ(lines.size(), 3u);
  // Once at the top, successive events share one number, so a sequence number no longer identifies
  // a single event there.
  EXPECT_EQ(lines[1]["seq"].get<std::int64_t>(), top);
  EXPECT_EQ(lines[2]["seq"].get<std::int64_t>(), top);
}

INSTANTIATE_TEST_SUITE_P(Stored, AnalyticsSpoolAtTheTop,
                         ::testing::Values("9223372036854775806", "9223372036854775807", "18446744073709551615"));

TEST_F(AnalyticsClientTest, OddNamesStillMakeOneValidLineEach) {
  const std::vector<std::string> names = {"quote \" and \\ backslash", "line\nbreak", std::string("bad \xff\xfe utf8"),
                                          ""};
  {
    AnalyticsClient client(dir_.path(), "s");
    for (const auto& n : names) client.logEvent(n, 0.0);
  }
  const auto lines = spoolLines(spool_);
  // Equal counts show that the line break was escaped: written raw, four names would give five
  // lines.
  ASSERT_EQ(lines.size(), names.size());
  for (const auto& l : lines) EXPECT_FALSE(l.is_discarded());
  EXPECT_EQ(lines[1]["name"], "line\nbreak");
  // Each of the two invalid bytes is replaced by U+FFFD, which is EF BF BD in UTF-8, and the text
  // around them is kept.
  EXPECT_EQ(lines[2]["name"], "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8");
}

TEST_F(AnalyticsClientTest, AnUnwritableSpoolKeepsEventsForTheRun) {
  Log::setup({}, false);
  Log::clear();
  // A regular file in the folder's place makes creating the spool fail whatever rights the user
  // has, which removing permissions would not do for root.
  testing_support::writeBytes(dir_ / "analytics", "a file where the folder should be");
  AnalyticsClient client(dir_.path(), "s");
  client.logEvent("Garage", 1.0);
  EXPECT_TRUE(client.wasSent("Garage"));
  EXPECT_TRUE(Log::contains("cannot open " + spool_.string()));
}

// A FIFO (or a folder) where the spool belongs would block or break the boot: it is set aside
// untouched and a new spool is started.
TEST_F(AnalyticsClientTest, ASpoolThatIsNotARegularFileIsSetAsideWithoutBlocking) {
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    Log::setup({}, false);
    Log::clear();
    // Each kind starts with an empty folder, so the count of files set aside at the end belongs to
    // this round alone.
    fs::remove_all(dir_ / "analytics");
    fs::create_directories(dir_ / "analytics");
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(::mkfifo(spool_.c_str(), 0600), 0);
    } else {
      // Content inside means that the folder cannot simply be deleted as an empty one and
      // replaced.
      fs::create_directories(spool_ / "inside");
    }
    auto opened = std::async(std::launch::async, [&] {
      AnalyticsClient client(dir_.path(), "s");
      client.logEvent("Garage", 1.0);
      return client.nextSequence();
    });
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the boot blocked";
    // The new spool numbers from 0, so after one event the next number is 1.
    EXPECT_EQ(opened.get(), 1);
    ASSERT_TRUE(fs::is_regular_file(spool_));
    const auto lines = spoolLines(spool_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Garage");
    int asides = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "analytics")) {
      if (e.path().filename().string().starts_with("events.jsonl.unusable-")) {
        ++asides;
        // The entry keeps its type: the FIFO is still a FIFO and the folder is not one. The status
        // is read without opening it, as opening a FIFO could block.
        EXPECT_EQ(std::string(kind) == "fifo", fs::is_fifo(fs::symlink_status(e.path())));
      }
    }
    EXPECT_EQ(asides, 1);
    EXPECT_TRUE(Log::contains("was not a regular file; moved it to"));
  }
}

TEST(AnalyticsClientMemory, WithoutAFolderNothingIsWritten) {
  AnalyticsClient client({}, "s");
  client.logEvent("Shop", 1.0);
  EXPECT_TRUE(client.spoolFile().empty());
  EXPECT_TRUE(client.wasSent("Shop"));
  // The sequence advances in memory even though nothing is stored.
  EXPECT_EQ(client.nextSequence(), 1);
}

TEST(AnalyticsClientDependencies, TheCheckAnswersWithTheStatusOnAnotherThread) {
  struct Case {
    const char* forced;
    const char* expected;
  };
  for (const Case& c : {Case{nullptr, "available"}, Case{"UnavailableOther", "UnavailableOther"}}) {
    AnalyticsClient client({}, "s");
    // A null case leaves the client's own status in place, which is expected to be "available".
    if (c.forced != nullptr) client.setDependencyStatus(c.forced);
    std::promise<std::pair<std::string, std::thread::id>> answer;
    client.checkAndFixDependencies([&](const std::string& status) {
      answer.set_value({status, std::this_thread::get_id()});
    });
    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto [status, thread] = future.get();
    EXPECT_EQ(status, c.expected);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST(AnalyticsClientDependencies, DestroyingTheClientWaitsForAnAnswerOnTheWay) {
  // Declared outside the scope, because the callbacks write to it while the client is being
  // destroyed.
  std::atomic<int> answers{0};
  {
    AnalyticsClient client({}, "s");
    client.checkAndFixDependencies([&](const std::string&) {
      // Keeps the first answer busy while the scope ends, so a destructor that did not wait would
      // let the count below come up short.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ++answers;
    });
    client.checkAndFixDependencies([&](const std::string&) { ++answers; });
  }
  EXPECT_EQ(answers.load(), 2);
}

}  // namespace
}  // namespace engine
