// The settings store on SQLite: opening and checking the file, recovering damaged files, write-through.
#include "engine/platform/SettingsStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <strings.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Statement(s);
}

// Runs a fixed statement to its end; returns the SQLite result code.
int runFixed(sqlite3* db, const char* sql) {
  int rc = SQLITE_OK;
  Statement s = prepare(db, sql, rc);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr && sqlite3_errcode(db) == (rc & 0xff)) text = sqlite3_errmsg(db);
  const int systemErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (systemErrno != 0 && ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR))
    text += std::string(" (") + std::strerror(systemErrno) + ")";
  return text;
}

// What a failure says about the file. Only damage moves a file aside: a lock or a shortage
// (memory, disk, file handles) passes, and a missing permission is the player's to mend.
enum class Cause { Damage, Permission, Passing };

Cause causeOf(int rc, int systemErrno) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return Cause::Passing;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
      return Cause::Permission;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
      if (rc == SQLITE_IOERR_NOMEM) return Cause::Passing;
      switch (systemErrno) {
        case EACCES:
        case EPERM:
        case EROFS:
          return Cause::Permission;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ENOSPC:
        case EDQUOT:
        case EINTR:
        case EAGAIN:
          return Cause::Passing;
        default:
          return Cause::Damage;
      }
    default:
      // Anything else met while opening and checking the file (not a database, damaged pages,
      // an unsupported format, a schema SQLite cannot read) is the file's own fault.
      return Cause::Damage;
  }
}

std::string utcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool anyExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// SQLite keeps a database's pending state in files beside it; they belong with the file wherever
// it goes (a -wal or -journal left behind would be replayed into the fresh store).
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// A name beside the file that neither it nor its siblings would overwrite.
fs::path freeAsideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + utcStamp();
  for (int n = 1;; ++n) {
    fs::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
    bool taken = anyExists(candidate);
    for (const char* s : kSiblings) taken = taken || anyExists(withSuffix(candidate, s));
    if (!taken) return candidate;
  }
}

void removeWithSiblings(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  for (const char* s : kSiblings) fs::remove(withSuffix(file, s), ec);
}

// Renames the file and its siblings; returns the new name of the file, empty on failure. The
// siblings go first: a run killed halfway leaves the file where it was, never a fresh store
// beside the old file's log.
fs::path moveAside(const fs::path& file, std::string& error) {
  fs::path aside = freeAsideName(file);
  std::error_code ec;
  for (const char* s : kSiblings) {
    fs::path from = withSuffix(file, s);
    if (!anyExists(from)) continue;
    fs::rename(from, withSuffix(aside, s), ec);
    if (ec) {
      error = "cannot move its " + std::string(s) + " file aside: " + ec.message();
      return {};
    }
  }
  fs::rename(file, aside, ec);
  if (ec) {
    error = "cannot move " + file.string() + " aside: " + ec.message();
    return {};
  }
  return aside;
}

// Copies the file and its write-ahead log (the shared-memory index is rebuilt by SQLite).
fs::path copyAside(const fs::path& file, std::string& error) {
  fs::path aside = freeAsideName(file);
  std::error_code ec;
  fs::copy_file(file, aside, ec);
  if (!ec && anyExists(withSuffix(file, "-wal")))
    fs::copy_file(withSuffix(file, "-wal"), withSuffix(aside, "-wal"), ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return aside;
}

// SQLite's integrity report runs over many lines; the log gets the start of it on one.
std::string oneLine(std::string text) {
  for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  if (text.size() > 160) text = text.substr(0, 160) + "...";
  return text;
}

bool sameText(const unsigned char* text, const char* expected) {
  return text != nullptr && strcasecmp(reinterpret_cast<const char*>(text), expected) == 0;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// A recovery writes its new store under this suffix and renames it into place.
constexpr const char* kRecoveredSuffix = ".recovered";

// The setting a row holds, or in words why it holds none.
bool readSetting(sqlite3_stmt* row, int keyColumn, int valueColumn, std::string& key, std::int32_t& value,
                 std::string& why) {
  const bool keyIsText = sqlite3_column_type(row, keyColumn) == SQLITE_TEXT;
  const bool valueIsInt = sqlite3_column_type(row, valueColumn) == SQLITE_INTEGER;
  const sqlite3_int64 v = valueIsInt ? sqlite3_column_int64(row, valueColumn) : 0;
  key = keyIsText ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, keyColumn)),
                                static_cast<std::size_t>(sqlite3_column_bytes(row, keyColumn)))
                  : std::string();
  if (keyIsText && valueIsInt && v >= std::numeric_limits<std::int32_t>::min() &&
      v <= std::numeric_limits<std::int32_t>::max()) {
    value = static_cast<std::int32_t>(v);
    return true;
  }
  why = keyIsText ? "\"" + key + "\" holds " + (valueIsInt ? std::to_string(v) : std::string("a non-integer value"))
                  : std::string("a row whose key is not text");
  return false;
}

// What could be read from a file that failed its checks.
struct Salvage {
  std::map<std::string, std::int32_t> rows;
  std::size_t dropped = 0;
  std::string droppedExamples;  // the first few dropped rows, for the log
  bool complete = true;         // false once a stretch of the table could not be read
};

void take(sqlite3_stmt* row, Salvage& out) {
  std::string key, why;
  std::int32_t value = 0;
  if (readSetting(row, 1, 2, key, value, why)) {
    // A damaged unique index may have let a key in twice; the later row is the later write.
    out.rows[key] = value;
    return;
  }
  if (++out.dropped <= 5) out.droppedExamples += (out.dropped > 1 ? ", " : "") + why;
}

// Row ids as unsigned numbers in the same order, so that stepping over them cannot overflow.
std::uint64_t ordered(sqlite3_int64 rowid) { return static_cast<std::uint64_t>(rowid) ^ (1ULL << 63); }
sqlite3_int64 rowidAt(std::uint64_t at) { return static_cast<sqlite3_int64>(at ^ (1ULL << 63)); }

enum class Seek { Row, End, Unreadable };

Seek seekFrom(sqlite3_stmt* fromRowid, std::uint64_t at) {
  sqlite3_bind_int64(fromRowid, 1, rowidAt(at));
  const int rc = sqlite3_step(fromRowid);
  sqlite3_reset(fromRowid);
  return rc == SQLITE_ROW ? Seek::Row : rc == SQLITE_DONE ? Seek::End : Seek::Unreadable;
}

// The first place after `bad` from which the table can be read again: a search that widens its
// step until a seek succeeds, then narrows back to the first such place, so that a damaged page
// costs only its own rows. Returns false when nothing after it can be read.
bool firstReadableAfter(sqlite3_stmt* fromRowid, std::uint64_t bad, std::uint64_t& good) {
  bool found = false;
  for (int k = 0; k < 64 && !found; ++k) {
    const std::uint64_t step = 1ULL << k;
    const std::uint64_t at = bad > UINT64_MAX - step ? UINT64_MAX : bad + step;
    if (seekFrom(fromRowid, at) != Seek::Unreadable) {
      good = at;
      found = true;
    } else if (at == UINT64_MAX) {
      return false;
    } else {
      bad = at;
    }
  }
  if (!found) return false;
  while (good - bad > 1) {
    const std::uint64_t mid = bad + (good - bad) / 2;
    (seekFrom(fromRowid, mid) == Seek::Unreadable ? bad : good) = mid;
  }
  return true;
}

// Reads every row it can, in row-id order, from `from` on; returns how the reading ended and the
// place to go on searching from.
int scanFrom(sqlite3_stmt* fromRowid, std::uint64_t from, Salvage& out, std::uint64_t& lastRead) {
  lastRead = from;
  sqlite3_bind_int64(fromRowid, 1, rowidAt(from));
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(fromRowid)) == SQLITE_ROW) {
    lastRead = ordered(sqlite3_column_int64(fromRowid, 0));
    take(fromRowid, out);
  }
  sqlite3_reset(fromRowid);
  return rc;
}

// Reads the settings table of a file that failed its checks, without changing the file; a
// damaged stretch of the table is stepped over and the reading goes on after it.
Salvage salvageRows(const fs::path& file) {
  Salvage out;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A crafted file can make the reading endless (an unbounded view in the table's place): the
    // reading stops after a budget of steps far beyond what any store of settings needs.
    int budget = 20'000;
    sqlite3_progress_handler(
        db, 1000, [](void* left) { return --*static_cast<int*>(left) < 0 ? 1 : 0; }, &budget);
    // NOT INDEXED: the index may be what is damaged, the table is what holds the values.
    Statement fromRowid =
        prepare(db, "SELECT rowid, key, value FROM settings NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid", rc);
    constexpr int kMaxDamagedStretches = 64;
    std::uint64_t from = 0;  // the smallest row id
    for (int stretch = 0; rc == SQLITE_OK && stretch <= kMaxDamagedStretches; ++stretch) {
      std::uint64_t lastRead = 0;
      if (scanFrom(fromRowid.get(), from, out, lastRead) == SQLITE_DONE) break;
      out.complete = false;
      if (lastRead == UINT64_MAX || !firstReadableAfter(fromRowid.get(), lastRead, from)) break;
    }
  }
  sqlite3_close(db);
  return out;
}

// Writes the recovered settings into a new store in one transaction, all on disk before it
// returns, so that the new file can take the damaged one's place by a rename.
bool buildStore(const fs::path& target, const std::map<std::string, std::int32_t>& rows, std::string& error) {
  removeWithSiblings(target);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = runFixed(db, "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) rc = runFixed(db, "BEGIN");
  if (rc == SQLITE_OK) rc = runFixed(db, kCreateTable);
  Statement insert;
  if (rc == SQLITE_OK) insert = prepare(db, "INSERT INTO settings(key, value) VALUES(?1, ?2)", rc);
  for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
    sqlite3_bind_text(insert.get(), 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert.get(), 2, it->second);
    rc = sqlite3_step(insert.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_reset(insert.get());
  }
  if (rc == SQLITE_OK) rc = runFixed(db, "COMMIT");
  if (rc != SQLITE_OK) error = describe(db, rc);
  insert.reset();
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    rc = SQLITE_ERROR;
    error = "cannot close it";
  }
  if (rc != SQLITE_OK) removeWithSiblings(target);
  return rc == SQLITE_OK;
}

// A recovery builds the new store beside the damaged file, moves the damaged file aside and then
// renames the new one into place. A run killed between those steps left a finished store and no
// file: it takes its place now. Any other leftover is an unfinished build, and its rows are
// still in the damaged file, which is recovered again.
void finishInterruptedRecovery(const fs::path& file) {
  const fs::path built = withSuffix(file, kRecoveredSuffix);
  if (!anyExists(built)) return;
  std::error_code ec;
  if (!anyExists(file) && !anyExists(withSuffix(built, "-journal"))) {
    fs::rename(built, file, ec);
    if (!ec) {
      spdlog::warn("Settings: moved the recovered store {} into place as {}", built.string(), file.string());
      return;
    }
  }
  removeWithSiblings(built);
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const fs::path& file) { openDatabase(file); }

SettingsStore::~SettingsStore() { closeDatabase(); }

bool SettingsStore::openDatabase(const fs::path& file) {
  file_ = file;
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string reason = ec ? "cannot create its folder: " + ec.message() : "";
  if (!ec) finishInterruptedRecovery(file);
  Verdict verdict = ec ? Verdict::Unavailable : attach(file, reason);
  if (verdict == Verdict::Damaged) verdict = replaceDamaged(file, reason);
  if (verdict == Verdict::Usable) {
    const bool copied = skippedRows_ > 0 && keepCopyOfBadRows(file);
    if (prepareForWrites(reason)) {
      if (copied) dropBadRows();
      if (!unsaved_.empty()) retryUnsaved();
      return true;
    }
  }
  runFromMemory(file, reason);
  return false;
}

SettingsStore::Verdict SettingsStore::replaceDamaged(const fs::path& file, std::string& reason) {
  std::error_code ec;
  const Salvage salvage = fs::is_regular_file(file, ec) ? salvageRows(file) : Salvage{};
  const fs::path built = withSuffix(file, kRecoveredSuffix);
  std::string buildError;
  const bool isBuilt = !salvage.rows.empty() && buildStore(built, salvage.rows, buildError);
  std::string moveError;
  const fs::path aside = moveAside(file, moveError);
  if (aside.empty()) {
    if (isBuilt) removeWithSiblings(built);
    reason += "; " + moveError;
    // What could be read still serves this run.
    values_.insert(salvage.rows.begin(), salvage.rows.end());
    return Verdict::Unavailable;
  }
  quarantined_ = aside;
  if (isBuilt) fs::rename(built, file, ec);
  const bool inPlace = isBuilt && !ec;
  if (isBuilt && ec) {
    buildError = "cannot rename it: " + ec.message();
    removeWithSiblings(built);
  }
  const std::string recovered = salvage.rows.empty()
                                    ? std::string("nothing in it could be read")
                                    : "recovered " + std::to_string(salvage.rows.size()) + " setting(s) from it" +
                                          (salvage.complete ? "" : " (some of its pages could not be read)");
  lastError_ = file.string() + " is not a usable settings store (" + reason + "); moved it to " + aside.string() +
               ", " + recovered + ", and started a fresh store";
  spdlog::error("Settings: {}", lastError_);
  if (salvage.dropped > 0)
    spdlog::warn("Settings: dropped {} row(s) of {} that cannot hold a setting: {}{}", salvage.dropped, aside.string(),
                 salvage.droppedExamples, salvage.dropped > 5 ? ", ..." : "");
  if (!buildError.empty())
    spdlog::warn("Settings: could not write the recovered settings to {} ({}); saving them into the fresh store",
                 built.string(), buildError);
  if (attach(file, reason) != Verdict::Usable) {
    values_.insert(salvage.rows.begin(), salvage.rows.end());
    return Verdict::Unavailable;
  }
  if (!inPlace)
    for (const auto& [key, value] : salvage.rows)
      if (values_.try_emplace(key, value).second) unsaved_.insert(key);
  return Verdict::Usable;
}

void SettingsStore::dropBadRows() {
  // Only called once the copy of the whole file is safe, so these rows are not lost.
  if (runFixed(db_,
               "DELETE FROM settings WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer' "
               "OR value NOT BETWEEN -2147483648 AND 2147483647") != SQLITE_OK)
    spdlog::warn("Settings: could not drop the skipped rows from {}; they stay in the file", file_.string());
}

SettingsStore::Verdict SettingsStore::failure(int rc, std::string& reason) {
  const Cause cause = causeOf(rc, db_ != nullptr ? sqlite3_system_errno(db_) : 0);
  reason = (cause == Cause::Permission ? "no permission to use it: " : "") + describe(db_, rc);
  return cause == Cause::Damage ? Verdict::Damaged : Verdict::Unavailable;
}

SettingsStore::Verdict SettingsStore::attach(const fs::path& file, std::string& reason) {
  skippedRows_ = 0;
  firstSkipped_.clear();
  std::error_code ec;
  auto status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    reason = "not a regular file";
    return Verdict::Damaged;
  }
  const bool existed = fs::exists(status);
  int rc =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    // Until the file has passed every check nothing may change it, not even the checkpoint on close.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another program holding the file (a second copy of the game, a tool) gets a moment to let go;
    // longer would stall a frame.
    sqlite3_busy_timeout(db_, 200);
  }
  Verdict verdict = Verdict::Usable;
  if (rc != SQLITE_OK) {
    verdict = failure(rc, reason);
    if (!existed) verdict = Verdict::Unavailable;
  } else {
    bool hasTable = false;
    verdict = checkSchema(reason, hasTable);
    if (verdict == Verdict::Usable && hasTable) verdict = loadAll(reason);
  }
  if (verdict == Verdict::Usable && sqlite3_db_readonly(db_, "main") == 1) {
    // SQLite falls back to reading a file it may not write. Its values still serve this run.
    reason = "no permission to use it: the file is read-only";
    closeDatabase();
    return Verdict::Unavailable;
  }
  if (verdict != Verdict::Usable) {
    closeDatabase();
    values_.clear();
    return verdict;
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Verdict::Usable;
}

SettingsStore::Verdict SettingsStore::checkSchema(std::string& reason, bool& hasTable) {
  int rc = SQLITE_OK;
  // The full check, not the quick one: only it compares each index with its table, and an index
  // that points at the wrong rows sends writes to the wrong keys. On a store this size it is cheap.
  Statement check = prepare(db_, "PRAGMA integrity_check", rc);
  if (rc != SQLITE_OK) return failure(rc, reason);
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
    if (!sameText(sqlite3_column_text(check.get(), 0), "ok")) {
      reason = "damaged: " + oneLine(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
      return Verdict::Damaged;
    }
  if (rc != SQLITE_DONE) return failure(rc, reason);

  Statement columns = prepare(db_, "PRAGMA table_info(settings)", rc);
  if (rc != SQLITE_OK) return failure(rc, reason);
  int count = 0;
  bool keyOk = false, valueOk = false;
  while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
    ++count;
    const unsigned char* name = sqlite3_column_text(columns.get(), 1);
    const unsigned char* type = sqlite3_column_text(columns.get(), 2);
    const int notNull = sqlite3_column_int(columns.get(), 3);
    const int pk = sqlite3_column_int(columns.get(), 5);
    if (sameText(name, "key")) keyOk = sameText(type, "TEXT") && pk == 1;
    if (sameText(name, "value")) valueOk = sameText(type, "INTEGER") && notNull == 1 && pk == 0;
  }
  if (rc != SQLITE_DONE) return failure(rc, reason);
  hasTable = count > 0;
  if (count == 0) {
    // No settings table: a new, empty file becomes a store; a database of something else does not.
    Statement objects = prepare(db_, "SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) return failure(rc, reason);
    if ((rc = sqlite3_step(objects.get())) != SQLITE_ROW) return failure(rc, reason);
    if (sqlite3_column_int(objects.get(), 0) == 0) return Verdict::Usable;
    reason = "a database without a settings table";
    return Verdict::Damaged;
  }
  if (count != 2 || !keyOk || !valueOk) {
    reason = "its settings table is not settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
    return Verdict::Damaged;
  }
  return Verdict::Usable;
}

SettingsStore::Verdict SettingsStore::loadAll(std::string& reason) {
  int rc = SQLITE_OK;
  Statement rows = prepare(db_, "SELECT key, value FROM settings", rc);
  if (rc != SQLITE_OK) return failure(rc, reason);
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    std::string key, why;
    std::int32_t value = 0;
    if (readSetting(rows.get(), 0, 1, key, value, why)) {
      values_[std::move(key)] = value;
      continue;
    }
    if (skippedRows_++ == 0) firstSkipped_ = why;
  }
  if (rc != SQLITE_DONE) return failure(rc, reason);
  return Verdict::Usable;
}

bool SettingsStore::keepCopyOfBadRows(const fs::path& file) {
  std::string error;
  fs::path copy = copyAside(file, error);
  const std::string what = std::to_string(skippedRows_) + " row(s) of " + file.string() +
                           " cannot hold a setting (first: " + firstSkipped_ + ")";
  if (copy.empty()) {
    lastError_ = what + "; they are ignored and left in the file, no copy could be made: " + error;
    spdlog::error("Settings: {}", lastError_);
    return false;
  }
  quarantined_ = copy;
  lastError_ = what + "; kept a copy of the whole file at " + copy.string() + " and dropped those rows";
  spdlog::error("Settings: {}", lastError_);
  return true;
}

bool SettingsStore::prepareForWrites(std::string& reason) {
  // WAL with synchronous=NORMAL: a commit has been handed to the kernel (written into the -wal
  // file) before sqlite3_step returns, so it survives the process being killed at any moment,
  // SIGKILL included; only a power loss or kernel crash can roll back the latest commits, and
  // even then the file stays consistent. FULL would add an fsync to every write for a risk
  // (power loss mid-game) that a settings store can take.
  int rc = SQLITE_OK;
  Statement mode = prepare(db_, "PRAGMA journal_mode=WAL", rc);
  // A folder we may not write fails here: the mode change needs files beside the store.
  if (rc == SQLITE_OK && (rc = sqlite3_step(mode.get())) == SQLITE_ROW) {
    if (!sameText(sqlite3_column_text(mode.get(), 0), "wal"))
      spdlog::warn("Settings: {} stays in journal mode {}", file_.string(),
                   reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)));
    rc = SQLITE_OK;
  }
  mode.reset();
  if (rc == SQLITE_OK) rc = runFixed(db_, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK) rc = runFixed(db_, kCreateTable);
  if (rc == SQLITE_OK)
    upsert_ = prepare(db_,
                      "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      rc)
                  .release();
  if (rc == SQLITE_OK) deleteAll_ = prepare(db_, "DELETE FROM settings", rc).release();
  if (rc != SQLITE_OK) {
    failure(rc, reason);  // whatever the cause, the file has passed its checks and stays as it is
    return false;
  }
  return true;
}

void SettingsStore::runFromMemory(const fs::path& file, const std::string& reason) {
  closeDatabase();
  lastError_ = "cannot keep settings in " + file.string() + " (" + reason + "); settings last only for this run";
  spdlog::error("Settings: {}", lastError_);
}

void SettingsStore::closeDatabase() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(deleteAll_);
  upsert_ = nullptr;
  deleteAll_ = nullptr;
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    // The file already holds this value, unless its last write failed.
    if (it->second == value && (unsaved_.empty() || unsaved_.count(key) == 0)) return;
    if (it->second != value) ++revision_;
    it->second = value;
  } else {
    ++revision_;
  }
  if (persist(key, value) && !unsaved_.empty()) retryUnsaved();
}

bool SettingsStore::persist(const std::string& key, std::int32_t value) {
  if (db_ == nullptr) return false;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (rc != SQLITE_DONE) {
    unsaved_.insert(key);
    reportWriteFailure("save \"" + key + "\" = " + std::to_string(value), rc);
    return false;
  }
  if (!unsaved_.empty()) unsaved_.erase(key);
  if (writesFailing_) spdlog::info("Settings: writes to {} work again", file_.string());
  writesFailing_ = false;
  return true;
}

void SettingsStore::retryUnsaved() {
  const std::vector<std::string> pending(unsaved_.begin(), unsaved_.end());
  for (const std::string& key : pending) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      unsaved_.erase(key);
      continue;
    }
    // persist() drops the key from unsaved_ once it is written and keeps it otherwise.
    if (!persist(key, it->second)) return;
  }
}

void SettingsStore::reportWriteFailure(const std::string& what, int rc) {
  lastError_ = "could not " + what + " in " + file_.string() + ": " + describe(db_, rc);
  // One line per run of failures: a full disk would otherwise log on every flag write.
  if (!writesFailing_) spdlog::error("Settings: {}; the value is kept for this run", lastError_);
  writesFailing_ = true;
}

void SettingsStore::deleteAll() {
  ++revision_;
  values_.clear();
  unsaved_.clear();
  if (db_ == nullptr) return;
  const int rc = sqlite3_step(deleteAll_);
  sqlite3_reset(deleteAll_);
  if (rc != SQLITE_DONE) reportWriteFailure("erase every setting", rc);
}

}  // namespace engine
