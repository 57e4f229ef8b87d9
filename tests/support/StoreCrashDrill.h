// A crash drill for the settings store: a child process writes and acknowledges each committed
// write, is killed with SIGKILL at a random moment, and the store must then pass SQLite's integrity
// check and hold every acknowledged write. Shared by the unit test and the long run in bench/.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"

namespace testing_support {

class StoreCrashDrill {
 public:
  // The seed fixes every kill delay, so a failing run can be replayed; AEROTRACK_CRASH_SEED
  // overrides the one given.
  StoreCrashDrill(std::filesystem::path file, std::uint32_t seed)
      : file_(std::move(file)), seed_(seedFromEnvironment(seed)), random_(seed_) {}

  // One kill; returns what went wrong, empty when the store is sound and holds every acknowledged
  // write.
  std::string round() {
    ++rounds_;
    const std::chrono::microseconds delay = nextDelay();
    int fds[2];
    if (pipe(fds) != 0) return failure("cannot make a pipe");
    const std::int32_t first = next_;
    const pid_t pid = fork();
    if (pid < 0) return failure("cannot fork");
    if (pid == 0) {
      close(fds[0]);
      writeAndAcknowledge(fds[1], first);
    }
    close(fds[1]);
    std::string problem = collect(fds[0], pid, delay);
    close(fds[0]);
    if (problem.empty()) problem = checkIntegrity();
    if (problem.empty()) problem = checkAcknowledged();
    return problem.empty() ? problem : failure(problem);
  }

  std::uint32_t seed() const { return seed_; }
  int kills() const { return kills_; }
  long acknowledged() const { return acknowledged_; }

 private:
  static constexpr std::int32_t kMaxWrites = 1'000'000;

  static std::uint32_t seedFromEnvironment(std::uint32_t fallback) {
    const char* text = std::getenv("AEROTRACK_CRASH_SEED");
    return text != nullptr && *text != '\0' ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
  }

  // Most writes update a handful of keys; every 64th adds one, so the table grows and splits pages.
  static std::string keyOf(std::int32_t value) {
    return value % 64 == 0 ? "grown" + std::to_string(value) : "key" + std::to_string(value % 13);
  }

  // Mostly short lives (killed while opening the store or among its first writes); one in eight
  // runs long enough for the log to be checkpointed into the file.
  std::chrono::microseconds nextDelay() {
    const int longest = std::uniform_int_distribution<int>(0, 7)(random_) == 0 ? 40'000 : 3'000;
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, longest)(random_));
  }

  [[noreturn]] void writeAndAcknowledge(int out, std::int32_t first) const {
    engine::SettingsStore store(file_);
    if (!store.ok() || !store.lastError().empty()) _exit(2);
    for (std::int32_t value = first; value < first + kMaxWrites; ++value) {
      store.setInt(keyOf(value), value);
      // setInt returns once the write is committed; a failed write sets lastError.
      if (!store.lastError().empty()) _exit(3);
      if (write(out, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(4);
    }
    _exit(0);
  }

  // Reads acknowledgements until the delay is over, kills the writer, then takes what is left.
  std::string collect(int in, pid_t pid, std::chrono::microseconds delay) {
    std::vector<char> bytes;
    const auto deadline = std::chrono::steady_clock::now() + delay;
    bool open = true;
    for (auto now = std::chrono::steady_clock::now(); open && now < deadline; now = std::chrono::steady_clock::now()) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
      const timespec wait{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
      pollfd ready{in, POLLIN, 0};
      if (ppoll(&ready, 1, &wait, nullptr) > 0) open = readSome(in, bytes);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (readSome(in, bytes)) {
    }
    for (std::size_t at = 0; at + sizeof(std::int32_t) <= bytes.size(); at += sizeof(std::int32_t)) {
      std::int32_t value = 0;
      std::copy_n(bytes.data() + at, sizeof value, reinterpret_cast<char*>(&value));
      std::int32_t& latest = acked_[keyOf(value)];
      latest = std::max(latest, value);
      ++acknowledged_;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++kills_;
      return {};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return "the writer stopped by itself (status " + std::to_string(status) +
           "; 2: the store did not open cleanly, 3: a write failed)";
  }

  static bool readSome(int in, std::vector<char>& bytes) {
    char chunk[4096];
    const ssize_t n = read(in, chunk, sizeof chunk);
    if (n <= 0) return false;
    bytes.insert(bytes.end(), chunk, chunk + n);
    return true;
  }

  // SQLite's own check of the file as the kill left it, before the store opens it.
  std::string checkIntegrity() const {
    // A writer killed before it made its folder or file leaves nothing to check.
    if (!std::filesystem::exists(file_)) return acked_.empty() ? "" : "the store is gone";
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_stmt* check = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
      int rc = SQLITE_OK;
      while ((rc = sqlite3_step(check)) == SQLITE_ROW)
        result +=
            (result.empty() ? "" : "; ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
      if (rc != SQLITE_DONE) result += std::string(" (") + sqlite3_errmsg(db) + ")";
      sqlite3_finalize(check);
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return result == "ok" ? std::string() : "integrity check: " + result;
  }

  // Every acknowledged write is there, or a later write of the same key (the writer may have
  // committed one more than it could acknowledge).
  std::string checkAcknowledged() {
    engine::SettingsStore store(file_);
    if (!store.ok() || !store.lastError().empty() || !store.quarantinedFile().empty())
      return "the store did not open cleanly: " + store.lastError();
    for (const auto& [key, value] : acked_) {
      if (!store.hasKey(key)) return "acknowledged \"" + key + "\" = " + std::to_string(value) + " is missing";
      if (store.getInt(key) < value)
        return "acknowledged \"" + key + "\" = " + std::to_string(value) + " reads " +
               std::to_string(store.getInt(key));
    }
    for (const auto& [key, value] : store.snapshot()) {
      if (keyOf(value) != key) return "\"" + key + "\" holds " + std::to_string(value) + ", never written to it";
      next_ = std::max(next_, value + 1);
    }
    return {};
  }

  std::string failure(const std::string& what) const {
    return "round " + std::to_string(rounds_) + " (AEROTRACK_CRASH_SEED=" + std::to_string(seed_) + "): " + what;
  }

  std::filesystem::path file_;
  std::uint32_t seed_;
  std::mt19937 random_;
  std::map<std::string, std::int32_t> acked_;
  std::int32_t next_ = 1;
  int rounds_ = 0;
  int kills_ = 0;
  long acknowledged_ = 0;
};

}  // namespace testing_support
