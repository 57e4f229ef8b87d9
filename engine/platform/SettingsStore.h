// The persistent settings: 32-bit integers under case-sensitive keys, on SQLite.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One table settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL) in WAL mode. Every
// write is committed (durable) before setInt returns; reads come from an in-memory copy.
// A file that cannot be used as such a store (damaged, another shape, another program's
// database) is moved aside under a new name (settings.db.corrupt-<time>), byte for byte, and a
// fresh store takes its place, holding every setting that could still be read from it. A file
// that is only locked, or that we lack the permission to use, is left alone: the settings then
// last for the run. Rows that cannot hold a setting (not an integer, outside 32 bits) are
// dropped, after a byte-identical copy of the file has been kept aside. Use from one thread
// (the main thread).
class SettingsStore {
 public:
  // Opens or creates the store; never throws. Check ok() and lastError().
  explicit SettingsStore(const std::filesystem::path& file);
  // A store kept in memory only (tests and benchmarks).
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  std::int32_t getInt(const std::string& key, std::int32_t defaultValue = 0) const;
  // Writes through to disk at once; a failed write is logged and kept in memory.
  void setInt(const std::string& key, std::int32_t value);
  bool hasKey(const std::string& key) const;
  void deleteAll();
  // Changes whenever a value is set to something else, added or erased, so that a controller
  // that watches a key every frame can skip reading it while nothing changed.
  std::uint64_t revision() const { return revision_; }

  // Every key and value, for tests and tools.
  const std::unordered_map<std::string, std::int32_t>& snapshot() const { return values_; }
  bool ok() const { return db_ != nullptr; }
  const std::string& lastError() const { return lastError_; }
  // Where a damaged file was moved (or, for skipped rows, copied), if one was.
  const std::filesystem::path& quarantinedFile() const { return quarantined_; }

 private:
  // What opening an existing or new file found.
  enum class Verdict { Usable, Damaged, Unavailable };

  bool openDatabase(const std::filesystem::path& file);
  Verdict attach(const std::filesystem::path& file, std::string& reason);
  Verdict failure(int rc, std::string& reason);
  Verdict replaceDamaged(const std::filesystem::path& file, std::string& reason);
  void dropBadRows();
  Verdict checkSchema(std::string& reason, bool& hasTable);
  Verdict loadAll(std::string& reason);
  bool prepareForWrites(std::string& reason);
  bool keepCopyOfBadRows(const std::filesystem::path& file);
  void runFromMemory(const std::filesystem::path& file, const std::string& reason);
  bool persist(const std::string& key, std::int32_t value);
  void retryUnsaved();
  void reportWriteFailure(const std::string& what, int rc);
  void closeDatabase();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::filesystem::path file_;
  std::unordered_map<std::string, std::int32_t> values_;
  // Keys whose last write did not reach the file; retried after the next write that does.
  std::unordered_set<std::string> unsaved_;
  std::size_t skippedRows_ = 0;
  std::string firstSkipped_;
  bool writesFailing_ = false;
  std::uint64_t revision_ = 0;
  std::string lastError_;
  std::filesystem::path quarantined_;
};

}  // namespace engine
