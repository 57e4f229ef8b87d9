// Log set-up on spdlog and the in-memory tail.
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {

// Sends log lines through spdlog to an in-memory tail, the console and, if possible, a file. One
// tail sink is shared by setup and the reading functions, so its lines can be read at any time and
// outlast a repeated setup.
class TailSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> snapshot() {
    // The base sink holds this same mutex while it calls sink_it_, so a copy taken under it is
    // consistent.
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  void clearLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Trims in bulk to keep costly front erasure rare: at 20001 lines the oldest 10000 go, leaving
    // 10001 before the new one.
    if (lines_.size() > 20000) lines_.erase(lines_.begin(), lines_.begin() + 10000);
    lines_.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
};

std::shared_ptr<TailSink>& tail() {
  static auto sink = std::make_shared<TailSink>();
  return sink;
}

}  // namespace

void Log::setup(const std::filesystem::path& logDir, bool echo) {
  std::vector<spdlog::sink_ptr> sinks{tail()};
  auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  console->set_level(echo ? spdlog::level::info : spdlog::level::warn);
  console->set_pattern("%v");
  sinks.push_back(console);
  if (!logDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(logDir, ec);
    try {
      // The final argument truncates the file, so each setup starts it empty.
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((logDir / "aerotrack.log").string(), true);
      file->set_pattern("[%H:%M:%S.%e] [%l] %v");
      sinks.push_back(file);
    } catch (const spdlog::spdlog_ex&) {
      // An unwritable log folder leaves the console and the tail.
    }
  }
  auto logger = std::make_shared<spdlog::logger>("aerotrack", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::info);
  // Warnings and errors are flushed at once.
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
}

std::vector<std::string> Log::lines() { return tail()->snapshot(); }

bool Log::contains(const std::string& text) {
  for (auto& l : tail()->snapshot())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void Log::clear() { tail()->clearLines(); }

}  // namespace engine
