// The settings store on SQLite: opening and checking the file, moving damaged files aside, write-through.
#include "engine/platform/SettingsStore.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <strings.h>

#include <chrono>
#include <ctime>
#include <limits>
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
  if (db != nullptr && sqlite3_errcode(db) == rc) text = sqlite3_errmsg(db);
  return text;
}

// Errors that say the file itself cannot be used as a store. Busy, locked or out-of-memory
// say nothing about the file, so a file that only meets those is never moved aside.
bool isDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FORMAT:
    case SQLITE_IOERR:
      return true;
    default:
      return false;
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

// Renames the file and its siblings; returns the new name of the file, empty on failure.
fs::path moveAside(const fs::path& file, std::string& error) {
  fs::path aside = freeAsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = "cannot move " + file.string() + " aside: " + ec.message();
    return {};
  }
  for (const char* s : kSiblings) {
    fs::path from = withSuffix(file, s);
    if (!anyExists(from)) continue;
    fs::rename(from, withSuffix(aside, s), ec);
    if (ec) {
      error = "moved " + file.string() + " to " + aside.string() + " but not its " + s + " file: " + ec.message();
      return {};
    }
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

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const fs::path& file) { openDatabase(file); }

SettingsStore::~SettingsStore() { closeDatabase(); }

bool SettingsStore::openDatabase(const fs::path& file) {
  file_ = file;
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string reason = ec ? "cannot create its folder: " + ec.message() : "";
  Verdict verdict = ec ? Verdict::Unavailable : attach(file, reason);
  if (verdict == Verdict::Damaged) verdict = startAfresh(file, reason);
  if (verdict == Verdict::Usable) {
    const bool copied = skippedRows_ > 0 && keepCopyOfBadRows(file);
    if (prepareForWrites(reason)) {
      if (copied) dropBadRows();
      return true;
    }
  }
  runFromMemory(file, reason);
  return false;
}

SettingsStore::Verdict SettingsStore::startAfresh(const fs::path& file, std::string& reason) {
  std::string moveError;
  const fs::path aside = moveAside(file, moveError);
  if (aside.empty()) {
    reason += "; " + moveError;
    return Verdict::Unavailable;
  }
  quarantined_ = aside;
  lastError_ = file.string() + " is not a usable settings store (" + reason + "); moved it to " + aside.string() +
               " and started a fresh store";
  spdlog::error("Settings: {}", lastError_);
  return attach(file, reason) == Verdict::Usable ? Verdict::Usable : Verdict::Unavailable;
}

void SettingsStore::dropBadRows() {
  // Only called once the copy of the whole file is safe, so these rows are not lost.
  if (runFixed(db_,
               "DELETE FROM settings WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer' "
               "OR value NOT BETWEEN -2147483648 AND 2147483647") != SQLITE_OK)
    spdlog::warn("Settings: could not drop the skipped rows from {}; they stay in the file", file_.string());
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
    reason = describe(db_, rc);
    verdict = isDamage(rc) && existed ? Verdict::Damaged : Verdict::Unavailable;
  } else {
    bool hasTable = false;
    verdict = checkSchema(reason, hasTable);
    if (verdict == Verdict::Usable && hasTable) verdict = loadAll(reason);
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
  auto fail = [&](int rc) {
    reason = describe(db_, rc);
    return isDamage(rc) ? Verdict::Damaged : Verdict::Unavailable;
  };
  int rc = SQLITE_OK;
  Statement check = prepare(db_, "PRAGMA quick_check", rc);
  if (rc != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(check.get())) == SQLITE_ROW)
    if (!sameText(sqlite3_column_text(check.get(), 0), "ok")) {
      reason = "damaged: " + oneLine(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
      return Verdict::Damaged;
    }
  if (rc != SQLITE_DONE) return fail(rc);

  Statement columns = prepare(db_, "PRAGMA table_info(settings)", rc);
  if (rc != SQLITE_OK) return fail(rc);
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
  if (rc != SQLITE_DONE) return fail(rc);
  hasTable = count > 0;
  if (count == 0) {
    // No settings table: a new, empty file becomes a store; a database of something else does not.
    Statement objects = prepare(db_, "SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_step(objects.get())) != SQLITE_ROW) return fail(rc);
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
  if (rc != SQLITE_OK) {
    reason = describe(db_, rc);
    return isDamage(rc) ? Verdict::Damaged : Verdict::Unavailable;
  }
  while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* r = rows.get();
    const bool keyIsText = sqlite3_column_type(r, 0) == SQLITE_TEXT;
    const bool valueIsInt = sqlite3_column_type(r, 1) == SQLITE_INTEGER;
    const sqlite3_int64 v = valueIsInt ? sqlite3_column_int64(r, 1) : 0;
    std::string key = keyIsText ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)),
                                              static_cast<std::size_t>(sqlite3_column_bytes(r, 0)))
                                : std::string();
    if (keyIsText && valueIsInt && v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max()) {
      values_[std::move(key)] = static_cast<std::int32_t>(v);
      continue;
    }
    if (skippedRows_++ == 0)
      firstSkipped_ =
          keyIsText ? "\"" + key + "\" holds " + (valueIsInt ? std::to_string(v) : std::string("a non-integer value"))
                    : std::string("a row whose key is not text");
  }
  if (rc != SQLITE_DONE) {
    reason = describe(db_, rc);
    return isDamage(rc) ? Verdict::Damaged : Verdict::Unavailable;
  }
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
  if (rc == SQLITE_OK && sqlite3_step(mode.get()) == SQLITE_ROW && !sameText(sqlite3_column_text(mode.get(), 0), "wal"))
    spdlog::warn("Settings: {} stays in journal mode {}", file_.string(),
                 reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)));
  mode.reset();
  if ((rc = runFixed(db_, "PRAGMA synchronous=NORMAL")) == SQLITE_OK)
    rc = runFixed(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
  if (rc == SQLITE_OK)
    upsert_ = prepare(db_,
                      "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      rc)
                  .release();
  if (rc == SQLITE_OK) deleteAll_ = prepare(db_, "DELETE FROM settings", rc).release();
  if (rc != SQLITE_OK) {
    reason = describe(db_, rc);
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
    it->second = value;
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
  values_.clear();
  unsaved_.clear();
  if (db_ == nullptr) return;
  const int rc = sqlite3_step(deleteAll_);
  sqlite3_reset(deleteAll_);
  if (rc != SQLITE_DONE) reportWriteFailure("erase every setting", rc);
}

}  // namespace engine
