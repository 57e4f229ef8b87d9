// Settings store speed: a durable setInt against a bare SQLite upsert in the same mode, and cached reads.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A scratch folder next to the other temporary files, removed when the benchmark ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "aerotrack-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The same database set-up and statement the store uses, with nothing around them.
class BareUpsert {
 public:
  explicit BareUpsert(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr,
                 nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert_, nullptr);
  }
  ~BareUpsert() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  bool write(const std::string& key, std::int32_t value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// About as many keys as a player's store holds after a while (paints, markers, progress).
std::vector<std::string> typicalKeys() {
  std::vector<std::string> keys;
  for (int v = 0; v <= 10; ++v)
    for (int c = 0; c < 12; ++c) keys.push_back("vehicle" + std::to_string(v) + "bodycolor" + std::to_string(c));
  for (int n = 0; n < 150; ++n) keys.push_back("FirstAttempt" + std::to_string(n));
  return keys;
}

template <class Write>
void fill(Write&& write) {
  for (const auto& k : typicalKeys()) write(k, 1);
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void reportPercentiles(benchmark::State& state, std::vector<double>& seconds, const std::string& prefix = "") {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  auto at = [&](double q) { return seconds[static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1))]; };
  state.counters[prefix + "p50_us"] = at(0.50) * 1e6;
  state.counters[prefix + "p99_us"] = at(0.99) * 1e6;
  state.counters[prefix + "max_us"] = seconds.back() * 1e6;
}

const std::string kKey = "TotalPoints";

void BM_StoreSetInt(benchmark::State& state) {
  ScratchFolder folder;
  engine::SettingsStore store(folder / "settings.db");
  fill([&](const std::string& k, std::int32_t v) { store.setInt(k, v); });
  std::vector<double> times;
  std::int32_t value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    store.setInt(kKey, ++value);  // a new value each time: an unchanged one is not rewritten
    const double s = secondsSince(start);
    state.SetIterationTime(s);
    times.push_back(s);
  }
  if (!store.ok() || !store.lastError().empty()) state.SkipWithError(store.lastError().c_str());
  reportPercentiles(state, times);
}
BENCHMARK(BM_StoreSetInt)->UseManualTime()->MinTime(1.0);

void BM_BareSqliteUpsert(benchmark::State& state) {
  ScratchFolder folder;
  BareUpsert bare(folder / "bare.db");
  fill([&](const std::string& k, std::int32_t v) { bare.write(k, v); });
  std::vector<double> times;
  std::int32_t value = 0;
  bool ok = true;
  for (auto _ : state) {
    const auto start = Clock::now();
    ok = bare.write(kKey, ++value) && ok;
    const double s = secondsSince(start);
    state.SetIterationTime(s);
    times.push_back(s);
  }
  if (!ok) state.SkipWithError("a bare upsert failed");
  reportPercentiles(state, times);
}
BENCHMARK(BM_BareSqliteUpsert)->UseManualTime()->MinTime(1.0);

// Both writers in one loop, turn about, so that disk and cache drift hit them alike; the
// counters give each one's percentiles and their ratio (store / bare).
void BM_StoreVersusBareInTurn(benchmark::State& state) {
  ScratchFolder folder;
  engine::SettingsStore store(folder / "settings.db");
  BareUpsert bare(folder / "bare.db");
  fill([&](const std::string& k, std::int32_t v) {
    store.setInt(k, v);
    bare.write(k, v);
  });
  std::vector<double> ours, theirs;
  std::int32_t value = 0;
  for (auto _ : state) {
    ++value;
    auto start = Clock::now();
    store.setInt(kKey, value);
    const double a = secondsSince(start);
    start = Clock::now();
    bare.write(kKey, value);
    const double b = secondsSince(start);
    state.SetIterationTime(a + b);
    ours.push_back(a);
    theirs.push_back(b);
  }
  reportPercentiles(state, ours, "store_");
  reportPercentiles(state, theirs, "bare_");
  state.counters["ratio_p50"] = state.counters["store_p50_us"] / state.counters["bare_p50_us"];
  state.counters["ratio_p99"] = state.counters["store_p99_us"] / state.counters["bare_p99_us"];
}
BENCHMARK(BM_StoreVersusBareInTurn)->UseManualTime()->MinTime(1.0);

void BM_StoreGetIntCached(benchmark::State& state) {
  engine::SettingsStore store;
  fill([&](const std::string& k, std::int32_t v) { store.setInt(k, v); });
  store.setInt(kKey, 700);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt(kKey));
}
BENCHMARK(BM_StoreGetIntCached);

// The way game code reads: a literal key, made into a string on every call (this one is too
// long for the short-string buffer, so it also allocates).
void BM_StoreGetIntFromLiteral(benchmark::State& state) {
  engine::SettingsStore store;
  fill([&](const std::string& k, std::int32_t v) { store.setInt(k, v); });
  store.setInt("UnlockedHudelLevels", 4);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("UnlockedHudelLevels"));
}
BENCHMARK(BM_StoreGetIntFromLiteral);

}  // namespace

BENCHMARK_MAIN();
