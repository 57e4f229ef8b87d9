// Opening links: which links pass, and that the opener gets the link as one argument with no shell.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/LinkOpener.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks which links may be opened and how the opener program is started for them. A table of
// links goes through both the plain check and an opener built with false, which must agree. The
// launch tests build the opener with true and put a script named xdg-open first on PATH; it writes
// its argument count and first argument to a file that the tests wait for. PATH belongs to the
// whole process, so the fixture saves it before each test and restores it after.
struct LinkCase {
  std::string url;
  bool allowed;
};

// Schemes are matched without regard to case. Characters such as % ? = : + @ and # pass, while & $
// ; * and quotes are refused even though a URL may contain some of them. The entry with a zero
// byte gives its length, 19 + 1 + 4 = 24, because the string would otherwise end at that byte.
const LinkCase kLinks[] = {
    {"http://example.com/privacy", true},
    {"https://play.google.com/store/apps/details?id=com.aero.track", true},
    {"market://details?id=com.aero.track", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"Market://details?id=x", true},
    {"https://example.com/a%20b?q=1", true},
    {"market://search?q=pub:Aerotrack+Games", true},
    {"https://user@example.com:8443/p#top", true},
    {"https://example.com/?q=(1)", false},
    {"https://example.com/?a=1&b=2", false},
    {"https://example.com/$HOME", false},
    {"https://example.com/;id", false},
    {"https://example.com/'x'", false},
    {"https://example.com/!x", false},
    {"https://example.com/*", false},
    {"https://example.com/a,b", false},
    {"https://[::1]/", false},
    {"", false},
    {"http://", false},
    {"https:/example.com", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"ftp://example.com/file", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {" https://example.com", false},
    {"http://x; rm -rf ~", false},
    {"http://x\trm", false},
    {"https://example.com\n--help", false},
    {std::string("https://example.com\0evil", 24), false},
    {"https://example.com/\x7f", false},
    {"https://example.com/\"quoted\"", false},
    {"https://example.com/<b>", false},
    {"https://example.com/`id`", false},
    {"https://ex\xc2\xa0mple.com", false},
};

TEST(LinkOpener, OnlyWebAndStoreLinksWithoutBlanksOrControlBytesPass) {
  for (const LinkCase& c : kLinks) {
    EXPECT_EQ(LinkOpener::allowed(c.url), c.allowed) << c.url;
    // A new opener for each link, so its list holds this link alone or, after a refusal, nothing.
    LinkOpener opener(false);
    EXPECT_EQ(opener.open(c.url), c.allowed) << c.url;
    EXPECT_EQ(opener.opened(), c.allowed ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }
}

// Puts a fake xdg-open first on PATH for the test, and puts PATH back afterwards.
class LinkOpenerLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    fs::create_directories(dir_ / "bin");
    const fs::path script = dir_ / "bin" / "xdg-open";
    // The script writes to a temporary name and then renames it. A rename within one folder is
    // atomic, so a test that sees the file also sees its whole content.
    testing_support::writeBytes(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + (dir_ / "args.tmp").string() +
                                            "\"\nmv \"" + (dir_ / "args.tmp").string() + "\" \"" + args().string() +
                                            "\"\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }
  // Puts the folder in front and keeps the old PATH behind it, since the script itself needs to
  // find mv.
  void useFakeOpener() { setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1); }
  fs::path args() const { return dir_ / "args"; }

  // The bound only matters when the opener never answers: a loaded machine may take seconds to
  // start a shell.
  static bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 6000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }
  // Children of this process that ended but were never waited for.
  static int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string stat = testing_support::readBytes(entry.path() / "stat");
      auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int ppid = 0;
      if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z') ++zombies;
    }
    return zombies;
  }

  testing_support::TempDir dir_;
  std::string oldPath_;
};

TEST_F(LinkOpenerLaunch, TheOpenerGetsTheLinkAsItsOnlyArgumentAndIsReaped) {
  useFakeOpener();
  const std::string url = "https://example.com/a%20b?q=pub:Aerotrack+Games#top";
  LinkOpener opener(true);
  ASSERT_TRUE(opener.open(url));
  ASSERT_TRUE(waitFor([&] { return fs::exists(args()); }));
  EXPECT_EQ(testing_support::readBytes(args()), "1|" + url);
  EXPECT_FALSE(fs::exists("pwned"));
  ASSERT_TRUE(waitFor([&] { return opener.running() == 0; }));
  EXPECT_EQ(zombieChildren(), 0);
  EXPECT_EQ(opener.opened(), std::vector<std::string>{url});
  EXPECT_TRUE(opener.failed().empty());
}

TEST_F(LinkOpenerLaunch, AMissingOpenerIsReportedAndNothingCountsAsOpened) {
  fs::create_directories(dir_ / "empty");
  setenv("PATH", (dir_ / "empty").c_str(), 1);
  LinkOpener opener(true);
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(opener.running(), 0);
}

// An opener that gives up on the link (no handler for it, no browser) is a failure, never
// reported as opened: the link leaves the opened ones and the next frame logs it.
TEST_F(LinkOpenerLaunch, AnOpenerThatFailsIsReportedAndNothingCountsAsOpened) {
  testing_support::writeBytes(dir_ / "bin" / "xdg-open", "#!/bin/sh\nexit 4\n");
  useFakeOpener();
  Log::setup("", false);
  LinkOpener opener(true);
  const std::string url = "market://details?id=com.aero.track";
  EXPECT_TRUE(opener.open(url));  // handed over; the answer comes later
  ASSERT_TRUE(waitFor([&] { return opener.running() == 0; }));
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(opener.failed(), std::vector<std::string>{url});
  EXPECT_EQ(zombieChildren(), 0);
  opener.preUpdate();
  EXPECT_TRUE(Log::contains("xdg-open could not open " + url + " (exit status 4)"));
}

// A press never waits for the opener: open() returns while it still runs, and its answer,
// however late, is still heard.
TEST_F(LinkOpenerLaunch, APressNeverWaitsForTheOpenerAndALateFailureStillCounts) {
  const fs::path go = dir_ / "go";
  testing_support::writeBytes(dir_ / "bin" / "xdg-open",
                              "#!/bin/sh\nwhile [ ! -e \"" + go.string() + "\" ]; do sleep 0.01; done\nexit 3\n");
  useFakeOpener();
  LinkOpener opener(true);
  const std::string url = "https://example.com/slow";
  ASSERT_TRUE(opener.open(url));
  EXPECT_EQ(opener.running(), 1);
  EXPECT_EQ(opener.opened(), std::vector<std::string>{url});
  testing_support::writeBytes(go, "");
  ASSERT_TRUE(waitFor([&] { return opener.running() == 0; }));
  EXPECT_EQ(opener.failed(), std::vector<std::string>{url});
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(zombieChildren(), 0);
}

TEST_F(LinkOpenerLaunch, ARefusedLinkNeverStartsTheOpener) {
  useFakeOpener();
  LinkOpener opener(true);
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  // Gives a script started by mistake time to write its file before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(args()));
}

}  // namespace
}  // namespace engine
