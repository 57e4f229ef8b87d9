// A UDP relay on loopback that loses, delays and reorders datagrams, between one client and a server.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace testsupport {

// The client talks to port(); each datagram, either way, is lost with `loss`, else delivered
// after `delay`, and with `reorder` held back a little longer so that later ones overtake it.
class LossyUdpProxy {
 public:
  // `loss` and `reorder` are odds from 0 to 1, and the two delays are seconds. With the defaults a
  // held-back datagram waits 0.1 + 0.03 = 0.13 s, so one that arrives less than 30 ms after it and
  // is not held back overtakes it.
  struct Faults {
    double loss = 0.2;
    double delay = 0.1;
    double reorder = 0.04;
    double reorderExtra = 0.03;
  };
  // The thread starts last, because run() uses both sockets and `server_` without a lock.
  LossyUdpProxy(std::uint16_t serverPort, Faults faults, std::uint32_t seed) : faults_(faults), random_(seed) {
    front_ = openSocket();
    back_ = openSocket();
    server_.sin_family = AF_INET;
    server_.sin_port = htons(serverPort);
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The sockets are bound to port 0, so the port the system picked has to be read back.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  // Joining before closing keeps run() from polling closed descriptors. Datagrams still queued are
  // dropped.
  ~LossyUdpProxy() {
    stop_.store(true);
    thread_.join();
    close(front_);
    close(back_);
  }
  std::uint16_t port() const { return port_; }
  std::uint64_t lost() const { return lost_.load(); }
  std::uint64_t passed() const { return passed_.load(); }
  // Datagrams held back for later ones to overtake.
  std::uint64_t heldBack() const { return heldBack_.load(); }
  // Loses the next n datagrams from the client to the server, whatever the odds.
  void loseNextToServer(int n) { loseToServer_.fetch_add(n); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    bool toServer;
    std::vector<std::uint8_t> bytes;
  };
  static int openSocket() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return s;
  }
  void schedule(bool toServer, const std::uint8_t* data, std::size_t n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Forced losses come before the odds and draw no random number. Only the relay thread
    // decrements the counter, so nothing can take it between the test and the decrement.
    if (toServer && loseToServer_.load() > 0) {
      --loseToServer_;
      ++lost_;
      return;
    }
    if (u(random_) < faults_.loss) {
      ++lost_;
      return;
    }
    double wait = faults_.delay;
    if (u(random_) < faults_.reorder) {
      wait += faults_.reorderExtra;
      ++heldBack_;
    }
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    queue_.emplace(due, Pending{toServer, std::vector<std::uint8_t>(data, data + n)});
  }
  // The queue is sorted by due time, so the loop can stop at the first entry that is not yet due.
  // `p` refers into the queue, so the entry is erased only after it is sent.
  void deliverDue() {
    const auto now = Clock::now();
    while (!queue_.empty() && queue_.begin()->first <= now) {
      const Pending& p = queue_.begin()->second;
      if (p.toServer)
        sendto(back_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
      else if (haveClient_)
        sendto(front_, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
      ++passed_;
      queue_.erase(queue_.begin());
    }
  }
  void run() {
    // Larger than any UDP payload over IPv4, so no datagram is cut short.
    std::uint8_t buf[65536];
    while (!stop_.load()) {
      // The 1 ms poll timeout lets queued datagrams go out and `stop_` be noticed even when
      // nothing arrives.
      pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
      ::poll(fds, 2, 1);
      if (fds[0].revents & POLLIN) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(front_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n > 0) {
          // Replies go to whichever address sent last, so a client that changes its port is
          // followed.
          client_ = from;
          haveClient_ = true;
          schedule(true, buf, static_cast<std::size_t>(n));
        }
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = recv(back_, buf, sizeof buf, 0);
        if (n > 0) schedule(false, buf, static_cast<std::size_t>(n));
      }
      deliverDue();
    }
  }

  Faults faults_;
  std::mt19937 random_;
  int front_ = -1, back_ = -1;
  sockaddr_in server_{};
  sockaddr_in client_{};
  bool haveClient_ = false;
  std::uint16_t port_ = 0;
  // A multimap, since two datagrams may share a due time; equal times keep their order of arrival.
  std::multimap<Clock::time_point, Pending> queue_;
  // These atomics are shared with the test's thread; once the relay runs, the queue, the random
  // source and the client address belong to its thread alone.
  std::atomic<bool> stop_{false};
  std::atomic<int> loseToServer_{0};
  std::atomic<std::uint64_t> lost_{0}, passed_{0}, heldBack_{0};
  std::thread thread_;
};

}  // namespace testsupport
