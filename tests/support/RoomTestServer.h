// A room server on a free loopback port, served on a thread of its own for the life of a test.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "apps/rooms/RoomServer.h"
#include "engine/net/RoomConnection.h"

namespace testsupport {

inline constexpr const char* kTestLabel = "aerotrack-test";

class RoomTestServer {
 public:
  explicit RoomTestServer(rooms::ServerOptions options = defaults()) : server_(options) {
    started_ = server_.start();
    if (started_) thread_ = std::thread([this] { server_.run(stop_); });
  }
  ~RoomTestServer() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  static rooms::ServerOptions defaults() {
    rooms::ServerOptions o;
    o.bindAddress = "127.0.0.1";
    o.port = 0;
    o.label = kTestLabel;
    return o;
  }
  bool started() const { return started_; }
  engine::net::ServerAddress address() const { return {"127.0.0.1", server_.port()}; }
  // Only for counters that the server thread writes and tests read after the fact.
  const rooms::RoomServer& server() const { return server_; }

 private:
  rooms::RoomServer server_;
  std::atomic<bool> stop_{false};
  bool started_ = false;
  std::thread thread_;
};

// A raw client of the wire protocol: polls its connection and keeps every message it got.
class WireClient {
 public:
  engine::net::RoomConnection conn;
  std::vector<engine::net::ServerMessage> got;

  void pump() { conn.poll(got); }
  // Pumps until a message of type T not returned before arrives; nothing after `seconds`.
  template <class T>
  std::optional<T> waitFor(double seconds = 3.0, const std::function<bool(const T&)>& match = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t seen = 0;
    for (;;) {
      for (; seen < got.size(); ++seen) {
        const T* m = std::get_if<T>(&got[seen]);
        if (m && (!match || match(*m)) && !taken(seen)) {
          taken_.push_back(seen);
          return *m;
        }
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      pump();
    }
  }
  template <class T>
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& m : got) n += std::holds_alternative<T>(m) ? 1 : 0;
    return n;
  }
  // Pumps for a while, keeping what arrives.
  void settle(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool connect(const engine::net::ServerAddress& a, const std::string& label = kTestLabel) {
    conn.open(a, label);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (conn.status() == engine::net::RoomConnection::Status::Connecting && std::chrono::steady_clock::now() < end) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return conn.status() == engine::net::RoomConnection::Status::Connected;
  }

 private:
  bool taken(std::size_t i) const { return std::find(taken_.begin(), taken_.end(), i) != taken_.end(); }
  std::vector<std::size_t> taken_;
};

}  // namespace testsupport
