// The persistent settings: 32-bit integers under case-sensitive keys, on SQLite.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One table settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL) in WAL mode. Every
// write is committed (durable) before setInt returns; reads come from an in-memory copy.
// A file that cannot be read as such a store is moved aside under a new name
// (settings.db.corrupt-<time>) and a fresh store is started, never silently overwritten.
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

  // Every key and value, for tests and tools.
  const std::unordered_map<std::string, std::int32_t>& snapshot() const { return values_; }
  bool ok() const { return db_ != nullptr; }
  const std::string& lastError() const { return lastError_; }
  // Where a damaged file was moved, if one was.
  const std::filesystem::path& quarantinedFile() const { return quarantined_; }

 private:
  bool openDatabase(const std::filesystem::path& file);
  bool loadAll();
  void closeDatabase();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::unordered_map<std::string, std::int32_t> values_;
  std::string lastError_;
  std::filesystem::path quarantined_;
};

}  // namespace engine
