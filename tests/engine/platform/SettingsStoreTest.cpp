// The settings store: persistence across runs and kills, damaged files moved aside, write failures.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "support/StoreCrashDrill.h"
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
  // SQLite normally folds the log into the file and deletes it when the last connection closes.
  // Switching that off leaves the committed rows in the "-wal" file beside the database, as after
  // a crash.
  if (leaveWal) {
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and has to be given back to it. It is null when the SQL
  // succeeded, which sqlite3_free() accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Both texts must stand in the same line. A path in one message and a reason in another do not
// count.
bool logHasLineWith(const std::string& a, const std::string& b) {
  for (const auto& line : Log::lines())
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  return false;
}

int logLinesWith(const std::string& text) {
  int n = 0;
  // Counts lines, not occurrences: a line that holds the text twice adds one.
  for (const auto& line : Log::lines()) n += line.find(text) != std::string::npos;
  return n;
}

using Snapshot = std::map<std::string, std::int32_t>;

// Puts the rows in key order, so a comparison does not depend on the order the store keeps. The
// two ends come from two calls, so snapshot() has to give the same container both times.
Snapshot sorted(const SettingsStore& store) { return Snapshot(store.snapshot().begin(), store.snapshot().end()); }

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts with an empty log, since the log is shared by the whole process and an
    // earlier test's lines would otherwise satisfy a search.
    Log::setup({}, false);
    Log::clear();
  }
  // Runs body in a child process and returns how it ended (waitpid status).
  static int inChild(const std::function<int()>& body) {
    // The child leaves through _exit(), so it runs none of the parent's cleanup and does not go on
    // with the other tests. A failed EXPECT in the child would not reach the parent, so body
    // reports by its return value and the caller reads it from the status.
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  testing_support::TempDir dir_;
  // The folder "nested" is not made here. The store has to create it, and tests that build the
  // file themselves create it first.
  fs::path file_ = dir_ / "nested" / "settings.db";
};

TEST_F(SettingsStoreTest, ValuesComeBackAfterARestart) {
  // Includes two keys that differ only in case, a key outside ASCII, one with a space, an empty
  // key and both ends of the 32-bit range. Each must stay a separate row with its exact value.
  const Snapshot written = {{"TotalPoints", 650}, {"tutoshow", 1},   {"Tutoshow", -5}, {"max", INT32_MAX},
                            {"min", INT32_MIN},   {"zero", 0},       {"minusOne", -1}, {"vehicle4bodycolor12", 1},
                            {"clé", 3},           {"with space", 9}, {"", 11}};
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    // A missing key gives 0 or the caller's default, and asking for it must not create it.
    EXPECT_EQ(store.getInt("TotalPoints"), 0);
    EXPECT_EQ(store.getInt("TotalPoints", 42), 42);
    EXPECT_FALSE(store.hasKey("TotalPoints"));
    // The loop below writes 650 over this, so the reopened store also shows that the later of two
    // writes wins.
    store.setInt("TotalPoints", 700);
    for (const auto& [key, value] : written) {
      store.setInt(key, value);
      // 1234 is none of the written values, so a key that got lost cannot pass by way of the
      // default.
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
    // This signal cannot be caught, so no destructor runs and nothing is saved on the way out. The
    // values must have been handed to the file by the time setInt() returned.
    raise(SIGKILL);
    return 3;
  });
  // Exit codes 2 and 3 would mean that the store did not open or that the kill did not happen, and
  // neither would prove anything about the writes.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  SettingsStore reopened(file_);
  ASSERT_TRUE(reopened.ok()) << reopened.lastError();
  EXPECT_EQ(reopened.getInt("TotalPoints"), 1234);
  EXPECT_EQ(reopened.getInt("UnlockedLevels"), 5);
}

TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesKillsAtRandomMoments) {
  // A few dozen kills here; bench/store_crash_bench runs a thousand.
  testing_support::StoreCrashDrill drill(file_, 20261224);
  // A round returns an empty text when all is well and otherwise says what went wrong, which the
  // assertion then prints.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(drill.round(), "");
  // Not every round has to end in a kill, but enough must, and some writes must have been
  // acknowledged, or the loop above would have passed without testing anything.
  EXPECT_GT(drill.kills(), 30);
  EXPECT_GT(drill.acknowledged(), 0);
}

TEST_F(SettingsStoreTest, DeleteAllErasesEveryKeyOnDiskToo) {
  {
    SettingsStore store(file_);
    store.setInt("FirstTime", 1);
    store.setInt("TotalPoints", 700);
    store.deleteAll();
    EXPECT_TRUE(store.snapshot().empty());
    EXPECT_EQ(store.getInt("TotalPoints", 7), 7);
    // Written after the erasing and in the same run. It alone must be there on reopening: the
    // erased rows stay away and the new one is not erased with them.
    store.setInt("SoundControl", 1);
  }
  SettingsStore reopened(file_);
  EXPECT_EQ(sorted(reopened), (Snapshot{{"SoundControl", 1}}));
}

TEST_F(SettingsStoreTest, AFailedWriteIsKeptInMemoryAndSavedByALaterWrite) {
  // Runs in a child because the limit on file size and the ignored signal apply to a whole process
  // and would disturb the other tests.
  int status = inChild([&] {
    SettingsStore store(file_);
    store.setInt("a", 1);
    // A file-size limit of 0 makes every write that grows a file fail, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // Passing the limit normally ends the process with SIGXFSZ. With the signal ignored, the write
    // returns an error that the store can handle.
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit none = normal;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // again afterwards.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    store.setInt("b", 2);
    store.setInt("a", 3);
    // A write that fails does not end the use of the file: both new values can be read and ok()
    // stays true.
    const bool kept = store.getInt("a") == 3 && store.getInt("b") == 2 && store.ok();
    // Two writes failed, but only one line may say so.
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

// A regular file stands where a folder is needed, so the folder cannot be made, not even by root.
// The store must name the path in its error and in the log and then work from memory, erasing
// included.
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
  // Written in raw SQL but in the store's own shape, so the lock is the only thing that keeps the
  // store from opening it.
  makeDatabase(file_,
               "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
               "INSERT INTO settings VALUES('TotalPoints', 900);");
  const std::string original = readBytes(file_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Holds the lock that keeps other connections out. The store cannot tell what is in the file,
  // and must not take that for damage and put the file aside.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SettingsStore store(file_);
    EXPECT_FALSE(store.ok());
    EXPECT_FALSE(store.lastError().empty());
    EXPECT_TRUE(store.quarantinedFile().empty());
  }
  // The lock has to go before the file is opened again below, where its row must still be
  // readable.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Compared inside EXPECT_TRUE so that a difference does not print the whole binary file.
  EXPECT_TRUE(readBytes(file_) == original) << "the store changed the file";
  SettingsStore later(file_);
  EXPECT_EQ(later.getInt("TotalPoints"), 900);
}

TEST(SettingsStoreMemory, AStoreWithoutAFileKeepsValuesForTheRun) {
  SettingsStore store;
  // ok() tells whether values reach a file, not whether the store works: the calls below succeed
  // all the same.
  EXPECT_FALSE(store.ok());
  store.setInt("mode", 1);
  EXPECT_EQ(store.getInt("mode"), 1);
  store.deleteAll();
  EXPECT_FALSE(store.hasKey("mode"));
}

// --- Files that cannot be a settings store: moved aside whole, a fresh store holding what could be read ---

struct DamagedFile {
  // Also becomes part of the test's name, so it may hold only letters and digits.
  const char* name;
  // Makes the file and returns the settings that must come back from it.
  std::function<Snapshot(const fs::path&)> make;
  // Damage whose reach depends on the page layout: what comes back is part of what make returned.
  bool someMayBeLost = false;
  // Text of the log line that names the rows dropped for holding no setting.
  const char* droppedRow = nullptr;
};
// googletest calls this to show the parameter. Without it the report would print the raw bytes of
// the struct.
void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }

// The shape that is accepted as it stands. Cases below that declare the value as INT or let it be
// null count as damaged and are rebuilt.
const std::string kSettingsSchema = "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// Four hundred rows, enough for several pages, so that damage to one page can leave others
// readable. One transaction around them saves a commit for each row.
std::string manyRows() {
  std::string sql = kSettingsSchema + "BEGIN;";
  for (int i = 0; i < 400; ++i)
    sql += "INSERT INTO settings VALUES('FirstAttempt" + std::to_string(i) + "', " + std::to_string(i) + ");";
  return sql + "COMMIT;";
}

// Reads through a connection of its own and is called before the damage is done, so it gives what
// was really in the file. The text pointer is valid only until the next step, and the map keeps a
// copy.
Snapshot rowsOf(const fs::path& f, const std::string& where = "") {
  Snapshot rows;
  sqlite3* db = nullptr;
  sqlite3_open(f.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, ("SELECT key, value FROM settings " + where).c_str(), -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// Gives the first column of the first row, or -1 when there is no row or the SQL could not be
// prepared.
std::int64_t queryInt(const fs::path& f, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(f.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  const std::int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

// A store the game itself wrote and closed.
Snapshot makeStore(const fs::path& f) {
  const Snapshot rows = {{"TotalPoints", 900}, {"UnlockedLevels", 3}, {"vehicle4bodycolor12", 1}, {"min", INT32_MIN}};
  // The store closes when this function returns, so the caller changes the bytes of a file that
  // nobody has open.
  SettingsStore store(f);
  for (const auto& [key, value] : rows) store.setInt(key, value);
  return rows;
}

void changeByte(const fs::path& f, std::size_t at, char to) {
  std::string bytes = readBytes(f);
  // at() throws for a position past the end, so a file shorter than expected stops the test.
  bytes.at(at) = to;
  writeBytes(f, bytes);
}

// Every byte of the database that the store must keep: the file and what SQLite keeps beside it.
std::string contentOf(const fs::path& p) {
  // A folder has no bytes of its own to compare, so the file put inside it stands for it.
  if (fs::is_directory(p)) return "dir:" + readBytes(p / "inside.txt");
  return readBytes(p) + "|wal:" + readBytes(fs::path(p.string() + "-wal"));
}

const DamagedFile kDamagedFiles[] = {
    {"GarbageBytes",
     [](const fs::path& f) {
       std::string junk;
       // The same bytes on each run. As 37 is odd, the pattern goes through all 256 values before
       // it repeats: 0, 37, 74, 111, 148, 185, 222, 3 and so on.
       for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37) % 256);
       writeBytes(f, "not a database " + junk);
       return Snapshot{};
     }},
    {"OtherProgramsDatabase",
     [](const fs::path& f) {
       makeDatabase(f,
                    "CREATE TABLE players(name TEXT, score REAL);"
                    "INSERT INTO players VALUES('ann', 2.5);");
       return Snapshot{};
     }},
    {"OtherProgramsDatabaseWithPendingLog",
     [](const fs::path& f) {
       // The rows are still in the log, so the log has to move aside together with the file.
       // contentOf() compares both.
       makeDatabase(f, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('bob');", true);
       return Snapshot{};
     }},
    {"SettingsTableOfAnotherShape",
     [](const fs::path& f) {
       makeDatabase(f, "CREATE TABLE settings(key TEXT, value TEXT, extra BLOB);");
       return Snapshot{};
     }},
    {"DamagedTablePage",
     [](const fs::path& f) {
       makeDatabase(f, manyRows());
       const Snapshot rows = rowsOf(f);
       std::string bytes = readBytes(f);
       // With pages of 4096 bytes, page 2 covers bytes 4096 to 8191. Cells fill a page from its
       // end, so overwriting from 6144 on hits rows and leaves the header of the page as it was.
       for (std::size_t i = 4096 + 2048; i < 8192 && i < bytes.size(); ++i) bytes[i] = '\xA5';  // cells of page 2
       writeBytes(f, bytes);
       return rows;
     },
     true},
    {"TruncatedDatabase",
     [](const fs::path& f) {
       makeDatabase(f, manyRows());
       const Snapshot rows = rowsOf(f);
       std::string bytes = readBytes(f);
       // The extra 100 bytes put the cut inside a page instead of on a boundary: 40960 bytes would
       // become 20580.
       writeBytes(f, bytes.substr(0, bytes.size() / 2 + 100));
       return rows;
     },
     true},
    {"DirectoryInItsPlace",
     [](const fs::path& f) {
       fs::create_directories(f);
       writeBytes(f / "inside.txt", "keep me");
       return Snapshot{};
     }},
    {"HeaderOf48BytesWithAnUnsupportedFormat",
     [](const fs::path& f) {
       makeStore(f);
       // The full header of a database is 100 bytes. Forty-eight keep it just up to the end of the
       // schema format number, which lies in bytes 44 to 47.
       writeBytes(f, readBytes(f).substr(0, 48));
       changeByte(f, 47, '\x09');  // the schema format number: SQLite knows 1 to 4
       return Snapshot{};
     }},
    {"StoreWithAnUnsupportedSchemaFormat",
     [](const fs::path& f) {
       makeStore(f);
       changeByte(f, 47, '\x09');  // SQLite then reads nothing of it; the rows stay in the file kept aside
       return Snapshot{};
     }},
    {"StoreCutShortBy100Bytes",
     [](const fs::path& f) {
       const Snapshot rows = makeStore(f);
       const std::string bytes = readBytes(f);
       // Only the last page is left incomplete, and every row is still expected back.
       writeBytes(f, bytes.substr(0, bytes.size() - 100));
       return rows;
     }},
    {"IndexThatDoesNotMatchItsTable",
     [](const fs::path& f) {
       // The unique index of another table takes the place of the settings index: a lookup of
       // "TotalPoints" then lands on the row of "UnlockedLevels", and the quick check sees nothing.
       makeDatabase(f, kSettingsSchema +
                           "INSERT INTO settings VALUES('TotalPoints', 900), ('UnlockedLevels', 3);"
                           "CREATE TABLE spare(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "INSERT INTO spare VALUES('UnlockedLevels', 0), ('TotalPoints', 0);");
       // Each index starts at a root page recorded in the schema. Exchanging the two numbers makes
       // each table use the other's index, while the index pages themselves stay sound.
       const auto ours = queryInt(f, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_settings_1'");
       const auto theirs = queryInt(f, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_spare_1'");
       // Taking each number from the sum of both swaps them in one statement: with 3 and 5, 8 - 3
       // gives 5 and 8 - 5 gives 3.
       makeDatabase(
           f, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = " + std::to_string(ours + theirs) +
                  " - rootpage WHERE name IN ('sqlite_autoindex_settings_1', 'sqlite_autoindex_spare_1');");
       // Makes sure that the quick check really finds nothing here. If it did, the case would no
       // longer show that the store looks further.
       EXPECT_EQ(queryInt(f, "SELECT count(*) FROM pragma_quick_check WHERE quick_check = 'ok'"), 1);
       return Snapshot{{"TotalPoints", 900}, {"UnlockedLevels", 3}};
     }},
    {"DamagedLeafPage",
     [](const fs::path& f) {
       // Only the rows of the damaged page are lost: the pages before and after it come back.
       makeDatabase(f, manyRows());
       // Picks the second leaf of the table in tree order, so there are rows both before and after
       // the damage.
       const auto page = queryInt(
           f, "SELECT pageno FROM dbstat WHERE name = 'settings' AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET 1");
       const auto before =
           queryInt(f,
                    "SELECT sum(ncell) FROM (SELECT ncell FROM dbstat WHERE name = 'settings' AND pagetype = 'leaf' "
                    "ORDER BY path LIMIT 1)");
       const auto on = queryInt(f, "SELECT ncell FROM dbstat WHERE pageno = " + std::to_string(page));
       // The rows were inserted in order, so their rowids run from 1 to 400 across the leaves.
       // With 100 rows on the first leaf and 90 on the second, rowids 101 to 190 are lost and 310
       // rows must come back.
       const Snapshot rows =
           rowsOf(f, "WHERE rowid NOT BETWEEN " + std::to_string(before + 1) + " AND " + std::to_string(before + on));
       const auto pageSize = static_cast<std::size_t>(queryInt(f, "PRAGMA page_size"));
       std::string bytes = readBytes(f);
       // Pages are numbered from 1, so page 5 starts at four times the page size. The page is
       // replaced by zeros of the same length, and the pages after it stay where they were.
       bytes.replace(static_cast<std::size_t>(page - 1) * pageSize, pageSize, pageSize, '\0');
       writeBytes(f, bytes);
       // Guards the case itself: some rows must be lost, and enough must remain to show that
       // reading went on.
       EXPECT_GT(rows.size(), 100u);
       EXPECT_LT(rows.size(), 400u);
       return rows;
     }},
    {"ValueColumnDeclaredInt",
     [](const fs::path& f) {
       // The value 2147483648 is one more than a 32-bit integer holds and 'on' is no number, so
       // both rows are dropped. The smallest 32-bit integer still fits and must be kept.
       makeDatabase(f,
                    "CREATE TABLE settings(key TEXT PRIMARY KEY, value INT NOT NULL);"
                    "INSERT INTO settings VALUES('TotalPoints', 900), ('FirstTime', 1), ('rateus', 2147483648),"
                    "('SoundControl', 'on'), ('min', -2147483648);");
       return Snapshot{{"TotalPoints", 900}, {"FirstTime", 1}, {"min", INT32_MIN}};
     },
     false, "\"rateus\" holds 2147483648"},
    {"NullableValueColumn",
     [](const fs::path& f) {
       // The null and the 1.5 stand between two sound rows, so dropping them must not end the
       // reading: the last row has to come back as well.
       makeDatabase(f,
                    "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER);"
                    "INSERT INTO settings VALUES('TotalPoints', 900), ('Controls', NULL), ('mode', 1.5),"
                    "('UnlockedLevels', 4);");
       return Snapshot{{"TotalPoints", 900}, {"UnlockedLevels", 4}};
     },
     false, "\"Controls\" holds a non-integer value"},
    {"EndlessViewInPlaceOfTheTable",
     [](const fs::path& f) {
       // The view bears the table's name and offers a key and a value, but it produces rows
       // without end. A recovery that simply read them would not finish.
       makeDatabase(f,
                    "CREATE VIEW settings AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                    "SELECT x AS rowid, 'key' || x AS key, x AS value FROM n;");
       return Snapshot{};
     }},
    {"NullableValueColumnWithPendingLog",
     [](const fs::path& f) {
       // Writes committed to the log but not yet to the file are recovered too.
       makeDatabase(f,
                    "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER);"
                    "INSERT INTO settings VALUES('TotalPoints', 900), ('UnlockedRaceLevels', 2);",
                    true);
       return Snapshot{{"TotalPoints", 900}, {"UnlockedRaceLevels", 2}};
     }},
};

class SettingsStoreDamagedFile : public SettingsStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(SettingsStoreDamagedFile, IsMovedAsideUntouchedAndAFreshStoreKeepsWhatCouldBeRead) {
  // The cases write the file themselves, without the store that would otherwise make the folder.
  fs::create_directories(file_.parent_path());
  const Snapshot readable = GetParam().make(file_);
  // Taken before the store opens the file, so the comparison with the one put aside covers all
  // that the store did to it.
  const std::string original = contentOf(file_);
  Snapshot expected;
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    const fs::path aside = store.quarantinedFile();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), file_.parent_path());
    // rfind() with position 0 can match only at the start, so this tests the beginning of the name
    // and leaves the rest open.
    EXPECT_EQ(aside.filename().string().rfind("settings.db.corrupt-", 0), 0u) << aside;
    EXPECT_EQ(contentOf(aside), original);
    EXPECT_TRUE(logHasLineWith(file_.string(), aside.string()));
    if (GetParam().someMayBeLost) {
      // at() throws for a key that was not in the file, so a row made up by the recovery fails the
      // test just as a wrong value does.
      for (const auto& [key, value] : store.snapshot()) EXPECT_EQ(readable.at(key), value) << key;
    } else {
      EXPECT_EQ(sorted(store), readable);
    }
    // The number is checked only where the full set must come back. Where rows may be lost, it
    // cannot be known beforehand.
    if (!readable.empty() && !GetParam().someMayBeLost) {
      EXPECT_TRUE(logHasLineWith("recovered " + std::to_string(readable.size()) + " setting(s)", aside.string()));
    }
    if (GetParam().droppedRow != nullptr) {
      EXPECT_TRUE(logHasLineWith("dropped", GetParam().droppedRow));
    }
    // Taken before the two writes below, so that the reopened store is held to the recovered rows
    // and the new values together.
    expected = sorted(store);
    store.setInt("TotalPoints", 700);
    store.setInt("UnlockedLevels", 5);
  }
  expected["TotalPoints"] = 700;
  expected["UnlockedLevels"] = 5;
  SettingsStore reopened(file_);
  // The second start must find a sound store. Another file put aside here would mean that the
  // first start had left damage behind.
  EXPECT_TRUE(reopened.quarantinedFile().empty()) << reopened.lastError();
  EXPECT_EQ(sorted(reopened), expected);
  EXPECT_FALSE(fs::exists(file_.string() + ".recovered"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreDamagedFile, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ARecoveryCutShortBetweenItsRenamesIsFinishedOnTheNextRun) {
  // Killed after the damaged file went aside and before the recovered store took its name.
  const fs::path built = file_.string() + ".recovered";
  fs::create_directories(file_.parent_path());
  // Only the recovered store exists now and nothing bears the real name, so the next start must
  // take it over instead of beginning empty.
  makeDatabase(built, kSettingsSchema + "INSERT INTO settings VALUES('TotalPoints', 900);");
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    EXPECT_EQ(sorted(store), (Snapshot{{"TotalPoints", 900}}));
  }
  EXPECT_FALSE(fs::exists(built));
  // Killed while the recovered store was being written: the damaged file is still there and is
  // recovered again; the unfinished store goes.
  fs::remove(file_);
  makeDatabase(file_,
               "CREATE TABLE settings(key TEXT PRIMARY KEY, value INT NOT NULL);"
               "INSERT INTO settings VALUES('UnlockedLevels', 4);");
  // Now both names are taken. The damaged file is the one that counts, and neither the
  // half-written store nor its journal may be used or left lying there.
  writeBytes(built, "half a store");
  writeBytes(built.string() + "-journal", "its journal");
  SettingsStore again(file_);
  ASSERT_TRUE(again.ok()) << again.lastError();
  EXPECT_FALSE(again.quarantinedFile().empty());
  EXPECT_EQ(sorted(again), (Snapshot{{"UnlockedLevels", 4}}));
  EXPECT_FALSE(fs::exists(built));
  EXPECT_FALSE(fs::exists(built.string() + "-journal"));
}

TEST_F(SettingsStoreTest, RecoveredSettingsReachTheFreshStoreEvenWhenTheyCannotBeWrittenBesideIt) {
  // Something in the way of the recovered store's name: the rows go into the fresh store instead.
  const fs::path built = file_.string() + ".recovered";
  // A folder under the name used for building the recovered store keeps SQLite from making a file
  // there.
  fs::create_directories(built);
  writeBytes(built / "inside.txt", "not ours");
  makeDatabase(file_,
               "CREATE TABLE settings(key TEXT PRIMARY KEY, value INT NOT NULL);"
               "INSERT INTO settings VALUES('UnlockedLevels', 4), ('TotalPoints', 900);");
  {
    SettingsStore store(file_);
    ASSERT_TRUE(store.ok()) << store.lastError();
    EXPECT_FALSE(store.quarantinedFile().empty());
    EXPECT_EQ(sorted(store), (Snapshot{{"TotalPoints", 900}, {"UnlockedLevels", 4}}));
    EXPECT_TRUE(logHasLineWith("could not write the recovered settings", built.string()));
  }
  // Opened again to show that the rows went into the file and were not just held in memory by the
  // first store.
  SettingsStore reopened(file_);
  EXPECT_TRUE(reopened.quarantinedFile().empty()) << reopened.lastError();
  EXPECT_EQ(sorted(reopened), (Snapshot{{"TotalPoints", 900}, {"UnlockedLevels", 4}}));
  EXPECT_EQ(readBytes(built / "inside.txt"), "not ours");
}

// --- A file we lack the permission to use: an error naming it, the file left as it is ---

// Takes away, for the current thread, the override that lets root read and write any file, so that
// file permissions apply to this test as they do to a player; nothing to do for another user.
class FilePermissionsApply {
 public:
  FilePermissionsApply() {
    // For another user the file permissions count anyway, so nothing is dropped and failed() stays
    // false.
    if (geteuid() != 0) return;
    // A process ID of 0 means the calling thread. Version 3 spreads the capabilities over two
    // structs, hence the arrays of two.
    header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Both bits lie in the first struct. Only the effective set is reduced and the permitted one
    // stays, which is what allows the destructor to put the old state back.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    failed_ = !dropped_;
  }
  ~FilePermissionsApply() {
    // Restores only what was really taken away, so the rest of the test program runs with the
    // rights it had before.
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  bool failed() const { return failed_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
  bool failed_ = false;
};

struct NoPermission {
  const char* name;
  // Makes the store, then takes a permission away.
  std::function<void(const fs::path&)> restrict;
  // Gives it back.
  std::function<void(const fs::path&)> restore;
  // What the store can still read for the run.
  Snapshot forTheRun;
  // A store in the rollback-journal mode that SQLite starts files in, instead of ours.
  bool rollbackJournal = false;
};
void PrintTo(const NoPermission& p, std::ostream* os) { *os << p.name; }

// What can still be read depends on the journal mode. A store in write-ahead mode needs a
// shared-memory file beside it, which cannot be made in a folder without write permission, so
// nothing is read. In rollback-journal mode reading needs no new file, and the 5 is found.
const NoPermission kNoPermissions[] = {
    {"UnreadableFile",
     [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); },
     {}},
    {"ReadOnlyFile",
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); },
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); },
     {{"TotalPoints", 5}}},
    {"FolderWithoutWritePermission",
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec); },
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); },
     {}},
    {"RollbackJournalStoreInAFolderWithoutWritePermission",
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec); },
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); },
     {{"TotalPoints", 5}},
     true},
};

class SettingsStoreNoPermission : public SettingsStoreTest, public ::testing::WithParamInterface<NoPermission> {};

TEST_P(SettingsStoreNoPermission, IsAnErrorNamingTheFileAndNeverMovesItAside) {
  { SettingsStore(file_).setInt("TotalPoints", 5); }
  // The journal mode is recorded in the file itself, so the store finds it when it opens the file.
  // This has to come before the original bytes are taken.
  if (GetParam().rollbackJournal) makeDatabase(file_, "PRAGMA journal_mode = DELETE;");
  const std::string original = readBytes(file_);
  {
    FilePermissionsApply permissionsApply;
    // Skips before a permission is taken away, so nothing is left to give back.
    if (permissionsApply.failed()) GTEST_SKIP() << "cannot give up root's file-access override here";
    GetParam().restrict(file_);
    SettingsStore store(file_);
    EXPECT_FALSE(store.ok());
    EXPECT_NE(store.lastError().find(file_.string()), std::string::npos) << store.lastError();
    EXPECT_NE(store.lastError().find("permission"), std::string::npos) << store.lastError();
    EXPECT_TRUE(logHasLineWith("Settings:", file_.string()));
    EXPECT_TRUE(store.quarantinedFile().empty());
    EXPECT_EQ(sorted(store), GetParam().forTheRun);
    // Goes to memory only. It can be read during this run, and the later store below must not have
    // it.
    store.setInt("FirstTime", 1);
    EXPECT_EQ(store.getInt("FirstTime"), 1);
    // Done inside the block, after the last check that needs the restriction. The owner of a file
    // may change its permissions even without the override, and the checks below have to read the
    // file again.
    GetParam().restore(file_);
  }
  for (const auto& entry : fs::directory_iterator(file_.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
  EXPECT_TRUE(readBytes(file_) == original) << "the store changed the file";
  SettingsStore later(file_);
  EXPECT_TRUE(later.lastError().empty()) << later.lastError();
  EXPECT_EQ(sorted(later), (Snapshot{{"TotalPoints", 5}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreNoPermission, ::testing::ValuesIn(kNoPermissions),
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
  // The largest and the smallest 32-bit values are among the good rows, so the range check must
  // accept both ends.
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
    // The copy is byte for byte the file as it was, so the row that is skipped can still be found
    // there.
    EXPECT_EQ(readBytes(copy), original);
    EXPECT_TRUE(logHasLineWith(file_.string(), copy.string()));
    // The value is already 1, so this write must be harmless, while the next one has to replace
    // 900.
    store.setInt("FirstTime", 1);
    store.setInt("TotalPoints", 800);
  }
  SettingsStore reopened(file_);
  // The bad row must be gone from the file by now, otherwise each start would put another copy
  // aside.
  EXPECT_TRUE(reopened.quarantinedFile().empty()) << reopened.lastError();
  Snapshot expected = good;
  expected["TotalPoints"] = 800;
  EXPECT_EQ(sorted(reopened), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreBadRow, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
