// The analytics client: events spooled as JSON lines, and the asynchronous dependency check.
#include "engine/platform/AnalyticsClient.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Saturating.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What the end of an existing spool says: the sequence number to go on with, and whether the
// last line was cut short (a crash in the middle of a write), so the next event starts a new line.
struct SpoolTail {
  std::int64_t nextSeq = 0;
  bool endsMidLine = false;
};

SpoolTail readTail(const fs::path& file) {
  SpoolTail tail;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return tail;
  const std::streamoff size = in.tellg();
  // Lines are short; the last few kilobytes hold the last whole ones.
  const std::streamoff start = std::max<std::streamoff>(0, size - 16384);
  std::string text(static_cast<std::size_t>(size - start), '\0');
  in.seekg(start);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.empty()) return tail;
  tail.endsMidLine = text.back() != '\n';
  std::size_t end = text.rfind('\n');
  while (end != std::string::npos && end > 0) {
    std::size_t begin = text.rfind('\n', end - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    auto line = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                      text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    if (!line.is_discarded() && line.is_object() && line.contains("seq") && line["seq"].is_number_integer()) {
      // A number beyond the largest sequence number (a damaged or edited spool) goes on from it.
      const nlohmann::json& seq = line["seq"];
      const std::int64_t last = seq.is_number_unsigned() && seq.get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                                    ? INT64_MAX
                                    : seq.get<std::int64_t>();
      tail.nextSeq = Saturating::add<std::int64_t>(last, 1);
      return tail;
    }
    if (begin == 0) break;
    end = begin - 1;
  }
  return tail;
}

// Whether the spool path holds something other than a regular file (a FIFO, a device, a folder).
// Looked at through a non-blocking open, so a FIFO with no writer never stalls the boot.
bool holdsSomethingElse(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::error_code ec;
    const auto st = fs::symlink_status(file, ec);
    return fs::exists(st) && !fs::is_symlink(st) && !fs::is_regular_file(st);
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return !regular;
}

fs::path freeAsideName(const fs::path& file) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string base =
      file.string() + ".unusable-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  std::error_code ec;
  fs::path aside = base;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

}  // namespace

AnalyticsClient::AnalyticsClient(const fs::path& dataDir, std::string sessionId) : sessionId_(std::move(sessionId)) {
  if (dataDir.empty()) return;
  spoolFile_ = dataDir / "analytics" / "events.jsonl";
  openSpool();
}

AnalyticsClient::~AnalyticsClient() {
  if (checker_.joinable()) checker_.join();
}

void AnalyticsClient::openSpool() {
  std::error_code ec;
  fs::create_directories(spoolFile_.parent_path(), ec);
  if (holdsSomethingElse(spoolFile_)) {
    const fs::path aside = freeAsideName(spoolFile_);
    fs::rename(spoolFile_, aside, ec);
    if (ec) {
      spdlog::error(
          "Analytics client: {} is not a regular file and cannot be moved aside ({}); events are kept "
          "for this run only",
          spoolFile_.string(), ec.message());
      writeFailing_ = true;
      return;
    }
    spdlog::warn("Analytics client: {} was not a regular file; moved it to {} and started a new spool",
                 spoolFile_.string(), aside.string());
  }
  const SpoolTail tail = readTail(spoolFile_);
  seq_ = tail.nextSeq;
  out_.open(spoolFile_, std::ios::binary | std::ios::app);
  if (!out_) {
    spdlog::error("Analytics client: cannot open {}; events are kept for this run only", spoolFile_.string());
    writeFailing_ = true;
    return;
  }
  if (tail.endsMidLine) writeLine("");
}

void AnalyticsClient::checkAndFixDependencies(std::function<void(const std::string& status)> done) {
  if (!done) return;
  if (checker_.joinable()) checker_.join();
  // The worker gets its own copy of everything it uses, so it shares nothing with the game.
  checker_ = std::thread([status = dependencyStatus_, done = std::move(done)] { done(status); });
}

void AnalyticsClient::logEvent(const std::string& name, double gameTime) {
  sent_.push_back(name);
  nlohmann::ordered_json event = {{"name", name}, {"seq", seq_}, {"time", gameTime}, {"session", sessionId_}};
  seq_ = Saturating::add<std::int64_t>(seq_, 1);
  if (!out_.is_open()) return;
  // Bytes that are not UTF-8 (a name built from odd data) become U+FFFD instead of throwing.
  writeLine(event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void AnalyticsClient::writeLine(const std::string& line) {
  // One write per line, flushed at once: the kernel has it when logEvent returns, so a quit or a
  // crash right after loses nothing.
  std::string text = line + '\n';
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.flush();
  if (out_) {
    if (writeFailing_) spdlog::info("Analytics client: writing to {} works again", spoolFile_.string());
    writeFailing_ = false;
    return;
  }
  out_.clear();
  if (!writeFailing_)
    spdlog::error("Analytics client: could not write to {}; events are kept for this run only", spoolFile_.string());
  writeFailing_ = true;
}

bool AnalyticsClient::wasSent(const std::string& name) const {
  return std::find(sent_.begin(), sent_.end(), name) != sent_.end();
}

}  // namespace engine
