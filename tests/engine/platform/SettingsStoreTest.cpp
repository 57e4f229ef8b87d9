// The settings store: persistence across runs and kills, damaged files moved aside, write failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

// Builds a database file with raw SQL, the way another program (or an older build) would.
void makeDatabase(const fs::path& file, const std::string& sql, bool leaveWal = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (leaveWal) {
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

bool logHasLineWith(const std::string& a, const std::string& b) {
  for (const auto& line : Log::lines())
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  return false;
}

int logLinesWith(const std::string& text) {
  int n = 0;
  for (const auto& line : Log::lines()) n += line.find(text) != std::string::npos;
  return n;
}

using Snapshot = std::map<std::string, std::int32_t>;

Snapshot sorted(const SettingsStore& store) { return Snapshot(store.snapshot().begin(), store.snapshot().end()); }

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setup({}, false);
    Log::clear();
  }
  // Runs body in a child process and returns how it ended (waitpid status).
  static int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  testing_support::TempDir dir_;
  fs::path file_ = dir_ / "nested" / "settings.db";
};

TEST_F(SettingsStoreTest, ValuesComeBackAfterARestart) {
  const Snapshot written = {{"TotalPoints", 650}, {"tutoshow", 1},   {"Tutoshow", -5}, {"max", INT32_MAX},
                            {"min", INT32_MIN},   {"zero", 0},       {"minusOne", -1}, {"vehicle4bodycolor12", 1},
                            {"clé", 3},           {"with space", 9}, {"", 11}};
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    EXPECT_EQ(store.getInt("TotalPoints"), 0);
    EXPECT_EQ(store.getInt("TotalPoints", 42), 42);
    EXPECT_FALSE(store.hasKey("TotalPoints"));
    store.setInt("TotalPoints", 700);
    for (const auto& [key, value] : written) {
      store.setInt(key, value);
      EXPECT_EQ(store.getInt(key, 1234), value) << key;
    }
  }
  SettingsStore reopened(file_);
  ASSERT_TRUE(reopened.ok()) << reopened.lastError();
  EXPECT_EQ(sorted(reopened), written);
  EXPECT_TRUE(reopened.lastError().empty());
  EXPECT_TRUE(reopened.quarantinedFile().empty());
}

TEST_F(SettingsStoreTest, AWriteSurvivesTheProcessBeingKilled) {
  int status = inChild([&] {
    SettingsStore store(file_);
    if (!store.ok()) return 2;
    store.setInt("TotalPoints", 700);
    store.setInt("TotalPoints", 1234);
    store.setInt("UnlockedLevels", 5);
    raise(SIGKILL);
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  SettingsStore reopened(file_);
  ASSERT_TRUE(reopened.ok()) << reopened.lastError();
  EXPECT_EQ(reopened.getInt("TotalPoints"), 1234);
  EXPECT_EQ(reopened.getInt("UnlockedLevels"), 5);
}

TEST_F(SettingsStoreTest, DeleteAllErasesEveryKeyOnDiskToo) {
  {
    SettingsStore store(file_);
    store.setInt("FirstTime", 1);
    store.setInt("TotalPoints", 700);
    store.deleteAll();
    EXPECT_TRUE(store.snapshot().empty());
    EXPECT_EQ(store.getInt("TotalPoints", 7), 7);
    store.setInt("SoundControl", 1);
  }
  SettingsStore reopened(file_);
  EXPECT_EQ(sorted(reopened), (Snapshot{{"SoundControl", 1}}));
}

TEST_F(SettingsStoreTest, AFailedWriteIsKeptInMemoryAndSavedByALaterWrite) {
  int status = inChild([&] {
    SettingsStore store(file_);
    store.setInt("a", 1);
    // A file-size limit of 0 makes every write that grows a file fail, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit none = normal;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    store.setInt("b", 2);
    store.setInt("a", 3);
    const bool kept = store.getInt("a") == 3 && store.getInt("b") == 2 && store.ok();
    const bool loggedOnce = logLinesWith("could not save") == 1;
    setrlimit(RLIMIT_FSIZE, &normal);
    store.setInt("a", 3);  // the same value again: must reach the file this time, and take "b" along
    return kept && loggedOnce ? 0 : 4;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  SettingsStore reopened(file_);
  EXPECT_EQ(sorted(reopened), (Snapshot{{"a", 3}, {"b", 2}}));
}

TEST_F(SettingsStoreTest, WithoutAUsableFolderTheGameRunsFromMemory) {
  writeBytes(dir_ / "blocker", "a file where the folder should be");
  const fs::path file = dir_ / "blocker" / "settings.db";
  SettingsStore store(file);
  EXPECT_FALSE(store.ok());
  EXPECT_NE(store.lastError().find(file.string()), std::string::npos) << store.lastError();
  EXPECT_TRUE(logHasLineWith("Settings:", file.string()));
  store.setInt("TotalPoints", 700);
  store.deleteAll();
  store.setInt("FirstTime", 1);
  EXPECT_EQ(sorted(store), (Snapshot{{"FirstTime", 1}}));
  EXPECT_EQ(readBytes(dir_ / "blocker"), "a file where the folder should be");
}

TEST_F(SettingsStoreTest, ALockedFileIsNeverMovedAside) {
  fs::create_directories(file_.parent_path());
  makeDatabase(file_,
               "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
               "INSERT INTO settings VALUES('TotalPoints', 900);");
  const std::string original = readBytes(file_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SettingsStore store(file_);
    EXPECT_FALSE(store.ok());
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_TRUE(store.quarantinedFile().empty());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(readBytes(file_), original);
  SettingsStore later(file_);
  EXPECT_EQ(later.getInt("TotalPoints"), 900);
}

TEST(SettingsStoreMemory, AStoreWithoutAFileKeepsValuesForTheRun) {
  SettingsStore store;
  EXPECT_FALSE(store.ok());
  store.setInt("mode", 1);
  EXPECT_EQ(store.getInt("mode"), 1);
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("mode"));
}

// --- Files that cannot be a settings store: moved aside whole, a fresh store started ---

struct DamagedFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool needsNonRoot = false;
};
void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }

const std::string kSettingsSchema = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

std::string manyRows() {
  std::string sql = kSettingsSchema + "BEGIN;";
  for (int i = 0; i < 400; ++i) sql += "INSERT INTO settings VALUES('FirstAttempt" + std::to_string(i) + "', 1);";
  return sql + "COMMIT;";
}

// Every byte of the database that the store must keep: the file and what SQLite keeps beside it.
std::string contentOf(const fs::path& p) {
  if (fs::is_directory(p)) return "dir:" + readBytes(p / "inside.txt");
  return readBytes(p) + "|wal:" + readBytes(fs::path(p.string() + "-wal"));
}

const DamagedFile kDamagedFiles[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
       std::string junk;
       for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37) % 256);
       writeBytes(f, "not a database " + junk);
     }},
    {"OtherProgramsDatabase",
     [](const fs::path& f) {
       makeDatabase(f,
                    "CREATE TABLE players(name TEXT, score REAL);"
                    "INSERT INTO players VALUES('ann', 2.5);");
     }},
    {"OtherProgramsDatabaseWithPendingLog",
     [](const fs::path& f) {
       makeDatabase(f, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('bob');", true);
     }},
    {"SettingsTableOfAnotherShape",
     [](const fs::path& f) { makeDatabase(f, "CREATE TABLE settings(key TEXT, value TEXT, extra BLOB);"); }},
    {"DamagedTablePage",
     [](const fs::path& f) {
       makeDatabase(f, manyRows());
       std::string bytes = readBytes(f);
       for (std::size_t i = 4096 + 2048; i < 8192 && i < bytes.size(); ++i) bytes[i] = '\xA5';  // cells of page 2
       writeBytes(f, bytes);
     }},
    {"TruncatedDatabase",
     [](const fs::path& f) {
       makeDatabase(f, manyRows());
       std::string bytes = readBytes(f);
       writeBytes(f, bytes.substr(0, bytes.size() / 2 + 100));
     }},
    {"DirectoryInItsPlace",
     [](const fs::path& f) {
       fs::create_directories(f);
       writeBytes(f / "inside.txt", "keep me");
     }},
    {"Unreadable",
     [](const fs::path& f) {
       makeDatabase(f, kSettingsSchema + "INSERT INTO settings VALUES('TotalPoints', 5);");
       fs::permissions(f, fs::perms::none);
     },
     true},
};

class SettingsStoreDamagedFile : public SettingsStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(SettingsStoreDamagedFile, IsMovedAsideUntouchedAndAFreshStoreWorks) {
  if (GetParam().needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root reads any file";
  fs::create_directories(file_.parent_path());
  GetParam().make(file_);
  fs::perms perms = fs::status(file_).permissions();
  fs::permissions(file_, fs::perms::owner_all, fs::perm_options::add);
  const std::string original = contentOf(file_);
  fs::permissions(file_, perms);
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    const fs::path aside = store.quarantinedFile();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), file_.parent_path());
    EXPECT_EQ(aside.filename().string().rfind("settings.db.corrupt-", 0), 0u) << aside;
    fs::permissions(aside, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(contentOf(aside), original);
    EXPECT_TRUE(logHasLineWith(file_.string(), aside.string()));
    EXPECT_TRUE(store.snapshot().empty());
    store.setInt("TotalPoints", 700);
  }
  SettingsStore reopened(file_);
  EXPECT_TRUE(reopened.quarantinedFile().empty()) << reopened.lastError();
  EXPECT_EQ(sorted(reopened), (Snapshot{{"TotalPoints", 700}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreDamagedFile, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Rows that cannot hold a setting: skipped, the rest kept, a copy of the file kept aside ---

struct BadRow {
  const char* name;
  const char* insert;
};
void PrintTo(const BadRow& r, std::ostream* os) { *os << r.name; }

const BadRow kBadRows[] = {
    {"TextValue", "INSERT INTO settings VALUES('SoundControl', 'on');"},
    {"FractionalValue", "INSERT INTO settings VALUES('Controls', 1.5);"},
    {"AboveInt32", "INSERT INTO settings VALUES('rateus', 2147483648);"},
    {"BelowInt32", "INSERT INTO settings VALUES('mode', -2147483649);"},
    {"BlobKey", "INSERT INTO settings VALUES(x'00ff', 3);"},
    {"NullKey", "INSERT INTO settings VALUES(NULL, 3);"},
};

class SettingsStoreBadRow : public SettingsStoreTest, public ::testing::WithParamInterface<BadRow> {};

TEST_P(SettingsStoreBadRow, IsSkippedWhileTheOtherValuesStay) {
  const Snapshot good = {{"TotalPoints", 900}, {"FirstTime", 1}, {"max", INT32_MAX}, {"min", INT32_MIN}};
  fs::create_directories(file_.parent_path());
  makeDatabase(file_, kSettingsSchema +
                          "INSERT INTO settings VALUES('TotalPoints', 900), ('FirstTime', 1),"
                          "('max', 2147483647), ('min', -2147483648);" +
                          GetParam().insert);
  const std::string original = readBytes(file_);
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    EXPECT_EQ(sorted(store), good);
    const fs::path copy = store.quarantinedFile();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(readBytes(copy), original);
    EXPECT_TRUE(logHasLineWith(file_.string(), copy.string()));
    store.setInt("FirstTime", 1);
    store.setInt("TotalPoints", 800);
  }
  SettingsStore reopened(file_);
  EXPECT_TRUE(reopened.quarantinedFile().empty()) << reopened.lastError();
  Snapshot expected = good;
  expected["TotalPoints"] = 800;
  EXPECT_EQ(sorted(reopened), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreBadRow, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
