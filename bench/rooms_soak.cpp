// Soak load on the room server: many clients in rooms of two on loopback, racing-rate states and
// named messages for a while; reports lost and reordered messages, round trips, server CPU and memory.
//
//   build/bench/rooms_soak --rooms build/aerotrack-rooms --clients 1000 --seconds 60
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/net/RoomConnection.h"

using namespace engine::net;
using Clock = std::chrono::steady_clock;

namespace {

// What every client has sent and received so far, so that the run can wait for the last
// messages instead of counting those still on their way as lost.
struct Tally {
  std::atomic<std::uint64_t> sent{0}, received{0};
  std::atomic<bool> done{false};
};

struct SoakClient {
  RoomConnection conn;
  Tally* tally = nullptr;
  int index = 0;
  bool creator = false;
  bool inRoom = false;
  bool partnerHere = false;
  std::uint32_t view = 0;
  std::uint64_t sent = 0;
  std::uint64_t received = 0;
  std::uint64_t reordered = 0;
  std::uint64_t lastSeen = 0;
  std::vector<double> roundTrips;
  Clock::time_point nextState{}, nextMessage{}, nextPing{};
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void handle(SoakClient& c, const ServerMessage& m, Clock::time_point epoch) {
  if (const auto* j = std::get_if<JoinedRoom>(&m)) {
    c.inRoom = true;
    c.partnerHere = j->players.size() == 2;
    c.view = c.conn.actorId() * kViewsPerActor + 1;
    c.conn.send(Instantiate{c.view, "soak_car", Pose{}});
  } else if (const auto* p = std::get_if<PlayersChanged>(&m)) {
    c.partnerHere = p->players.size() == 2;
  } else if (const auto* r = std::get_if<RpcFrom>(&m)) {
    const std::uint64_t n = std::stoull(r->name.substr(1));
    ++c.received;
    c.tally->received.fetch_add(1, std::memory_order_relaxed);
    if (n != c.lastSeen + 1) ++c.reordered;
    c.lastSeen = n;
  } else if (const auto* pong = std::get_if<Pong>(&m)) {
    const double now = std::chrono::duration<double, std::micro>(Clock::now() - epoch).count();
    c.roundTrips.push_back((now - static_cast<double>(pong->stamp)) / 1000.0);
  } else if (std::holds_alternative<JoinFailed>(m) && !c.creator) {
    c.conn.send(JoinRoom{"soak-" + std::to_string(c.index / 2)});  // the creator was not there yet
  }
}

void service(SoakClient& c, std::vector<ServerMessage>& got, Clock::time_point epoch) {
  got.clear();
  c.conn.poll(got);
  for (const auto& m : got) handle(c, m, epoch);
}

void sendDue(SoakClient& c, Clock::time_point now, Clock::time_point epoch) {
  if (!c.inRoom || !c.partnerHere) return;
  if (now >= c.nextState) {
    c.nextState = now + std::chrono::microseconds(33333);
    Pose p;
    p.position = {static_cast<float>(c.sent), 0, 0};
    c.conn.send(SendState{c.view, static_cast<std::uint32_t>(msSince(epoch)), p, {10, 0, 0}});
  }
  if (now >= c.nextMessage) {
    c.nextMessage = now + std::chrono::milliseconds(200);
    if (c.conn.send(SendRpc{7, "m" + std::to_string(c.sent + 1)})) {
      ++c.sent;
      c.tally->sent.fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (now >= c.nextPing) {
    c.nextPing = now + std::chrono::milliseconds(500);
    c.conn.send(Ping{static_cast<std::uint64_t>(std::chrono::duration<double, std::micro>(now - epoch).count())});
  }
}

// A worker waits on all its clients' sockets at once and services a client as soon as something
// arrives for it, so a pong is read when it lands rather than when a pass over a few hundred
// sockets comes round to it. A few more clients each round are serviced anyway, so that every
// one is at least every 100 ms or so (ENet's own retries and keep-alives run inside the service
// call). `loops` gets the time of each round of the loop.
void drive(std::vector<SoakClient*> clients, Clock::time_point epoch, Clock::time_point stopSending, const Tally* tally,
           std::vector<double>* loops) {
  const int ep = epoll_create1(0);
  for (std::size_t i = 0; i < clients.size(); ++i) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = i;
    if (epoll_ctl(ep, EPOLL_CTL_ADD, clients[i]->conn.socketHandle(), &ev) != 0) std::perror("epoll_ctl");
  }
  std::vector<epoll_event> ready(clients.size());
  std::vector<ServerMessage> got;
  const std::size_t sweepPerRound = clients.size() / 100 + 1;
  std::size_t sweep = 0;
  auto loopStart = Clock::now();
  while (!tally->done.load()) {
    const int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), 1);
    for (int k = 0; k < n; ++k) service(*clients[ready[static_cast<std::size_t>(k)].data.u64], got, epoch);
    for (std::size_t k = 0; k < sweepPerRound; ++k) service(*clients[sweep++ % clients.size()], got, epoch);
    const auto now = Clock::now();
    if (now < stopSending) {
      for (SoakClient* c : clients) sendDue(*c, now, epoch);
      loops->push_back(std::chrono::duration<double, std::milli>(now - loopStart).count());
    }
    loopStart = now;
  }
  close(ep);
}

// How long a thread or process ran and waited for a CPU, from the scheduler's own counts.
struct SchedStat {
  double runMs = 0, waitMs = 0;
  std::uint64_t slices = 0;
  static SchedStat read(const std::string& path) {
    std::ifstream in(path);
    SchedStat s;
    double run = 0, wait = 0;
    if (in >> run >> wait >> s.slices) {
      s.runMs = run / 1e6;
      s.waitMs = wait / 1e6;
    }
    return s;
  }
  SchedStat operator-(const SchedStat& o) const { return {runMs - o.runMs, waitMs - o.waitMs, slices - o.slices}; }
  std::string describe() const {
    char line[160];
    std::snprintf(line, sizeof line, "ran %.0f ms, waited for a CPU %.0f ms over %llu runs (%.3f ms a run)", runMs,
                  waitMs, static_cast<unsigned long long>(slices), slices ? waitMs / static_cast<double>(slices) : 0.0);
    return line;
  }
};

// One client on a thread of its own that does nothing but ping every 20 ms (inside the server's
// limit of reliable messages a client may send) and poll at once: its
// round trips are the server's and the loopback's answer time under the load, without the wait
// for a busy worker's next pass.
void probe(std::uint16_t port, Clock::time_point epoch, Clock::time_point stopSending, std::vector<double>* rtt,
           SchedStat* waited) {
  const SchedStat before = SchedStat::read("/proc/thread-self/schedstat");
  RoomConnection conn;
  conn.open({"127.0.0.1", port}, "aerotrack-soak", 30.0);
  std::vector<ServerMessage> got;
  auto nextPing = Clock::now();
  while (Clock::now() < stopSending) {
    got.clear();
    conn.poll(got);
    for (const auto& m : got)
      if (const auto* pong = std::get_if<Pong>(&m)) {
        const double now = std::chrono::duration<double, std::micro>(Clock::now() - epoch).count();
        rtt->push_back((now - static_cast<double>(pong->stamp)) / 1000.0);
      }
    const auto now = Clock::now();
    if (conn.status() == RoomConnection::Status::Connected && now >= nextPing) {
      nextPing = now + std::chrono::milliseconds(20);
      conn.send(Ping{static_cast<std::uint64_t>(std::chrono::duration<double, std::micro>(now - epoch).count())});
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  conn.close();
  *waited = SchedStat::read("/proc/thread-self/schedstat") - before;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// utime + stime in seconds, and the peak resident size in kB, of a process.
std::pair<double, long> usageOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The process name stands in parentheses and may hold spaces or a bracket itself, so the split
  // starts after the last ')'. The first word read is then field 3, and fields 14 and 15 are utime
  // and stime. The process must not have been reaped yet, or there is no line to split.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string f;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i)
    if (i == 14 || i == 15) ticks += std::stod(f);
  long hwm = 0;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::stol(line.substr(6));
  return {ticks / static_cast<double>(sysconf(_SC_CLK_TCK)), hwm};
}

}  // namespace

int main(int argc, char** argv) {
  std::string roomsBinary = (std::filesystem::path(argv[0]).parent_path().parent_path() / "aerotrack-rooms").string();
  int clientCount = 1000;
  double seconds = 60.0;
  int threads = 4;
  CLI::App cli{"Soak load on the room server over loopback"};
  cli.add_option("--rooms", roomsBinary, "the aerotrack-rooms program");
  cli.add_option("--clients", clientCount, "clients, two to a room")->check(CLI::Range(2, 1100));
  cli.add_option("--seconds", seconds, "how long the rooms exchange states and messages")
      ->check(CLI::Range(1.0, 600.0));
  cli.add_option("--threads", threads, "client threads")->check(CLI::Range(1, 32));
  CLI11_PARSE(cli, argc, argv);
  clientCount -= clientCount % 2;

  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const auto portFile = std::filesystem::temp_directory_path() / ("rooms-soak-" + std::to_string(getpid()));
  const auto serverLog = std::filesystem::temp_directory_path() / ("rooms-soak-" + std::to_string(getpid()) + ".log");
  const pid_t server = fork();
  if (server == 0) {
    // The server's log of a thousand joins would bury the report: it goes to a file, and only its
    // figures of its own passes are shown.
    if (!std::freopen(serverLog.c_str(), "w", stdout)) _exit(127);
    execl(roomsBinary.c_str(), roomsBinary.c_str(), "--bind", "127.0.0.1", "--port", "0", "--port-file",
          portFile.c_str(), "--label", "aerotrack-soak", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::uint16_t port = 0;
  for (int i = 0; i < 200 && !port; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(portFile);
    int p = 0;
    if (in >> p) port = static_cast<std::uint16_t>(p);
  }
  std::filesystem::remove(portFile);
  if (!port) {
    std::cerr << "the room server did not start (" << roomsBinary << ")\n";
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 1;
  }

  std::vector<std::unique_ptr<SoakClient>> clients;
  for (int i = 0; i < clientCount; ++i) {
    auto c = std::make_unique<SoakClient>();
    c->index = i;
    c->creator = i % 2 == 0;
    c->conn.open({"127.0.0.1", port}, "aerotrack-soak", 30.0);
    clients.push_back(std::move(c));
  }
  // Connect, then creators make their rooms and partners join them.
  std::vector<ServerMessage> got;
  const auto setupEnd = Clock::now() + std::chrono::seconds(60);
  std::vector<bool> asked(clients.size(), false);
  const auto epoch = Clock::now();
  while (Clock::now() < setupEnd) {
    bool all = true;
    for (auto& c : clients) {
      got.clear();
      c->conn.poll(got);
      for (const auto& m : got) handle(*c, m, epoch);
      const bool connected = c->conn.status() == RoomConnection::Status::Connected;
      if (connected && !asked[c->index] && (c->creator || clients[c->index - 1]->inRoom)) {
        asked[c->index] = true;
        const std::string room = "soak-" + std::to_string(c->index / 2);
        if (c->creator)
          c->conn.send(CreateRoom{room, 2});
        else
          c->conn.send(JoinRoom{room});
      }
      all = all && c->inRoom && c->partnerHere;
    }
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto ready = std::count_if(clients.begin(), clients.end(), [](auto& c) { return c->inRoom && c->partnerHere; });
  std::cout << "ready: " << ready << " of " << clients.size() << " clients in rooms of two after "
            << msSince(epoch) / 1000.0 << " s\n";

  const auto [cpu0, mem0] = usageOf(server);
  const std::string serverSched = "/proc/" + std::to_string(server) + "/schedstat";
  const SchedStat server0 = SchedStat::read(serverSched);
  rusage tool0{};
  getrusage(RUSAGE_SELF, &tool0);
  const auto start = Clock::now();
  const auto stopSending = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Tally tally;
  for (auto& c : clients) c->tally = &tally;
  std::vector<std::thread> workers;
  std::vector<std::vector<double>> passes(static_cast<std::size_t>(threads));
  // Players do not send in step with each other: each client's first state, message and ping
  // fall at its own point of their periods (seeded, so runs compare).
  std::mt19937 phases(7);
  for (auto& c : clients) {
    auto within = [&](int us) { return std::chrono::microseconds(std::uniform_int_distribution<int>(0, us)(phases)); };
    c->nextState = start + within(33333);
    c->nextMessage = start + within(200000);
    c->nextPing = start + within(500000);
  }
  for (int t = 0; t < threads; ++t) {
    std::vector<SoakClient*> mine;
    for (std::size_t i = t; i < clients.size(); i += threads) mine.push_back(clients[i].get());
    workers.emplace_back(drive, mine, epoch, stopSending, &tally, &passes[static_cast<std::size_t>(t)]);
  }
  std::vector<double> probeRtt;
  SchedStat probeWaited;
  std::thread prober(probe, port, epoch, stopSending, &probeRtt, &probeWaited);
  std::this_thread::sleep_until(stopSending);
  // The last messages drain: the run waits until every one sent has arrived (at most 20 s), then a
  // little longer, so that a late or repeated one would still be counted.
  while (tally.received.load() < tally.sent.load() && Clock::now() < stopSending + std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const double drainMs = msSince(stopSending);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tally.done.store(true);
  for (auto& w : workers) w.join();
  prober.join();
  const double elapsed = msSince(start) / 1000.0;
  const auto dropped = std::count_if(clients.begin(), clients.end(),
                                     [](auto& c) { return c->conn.status() != RoomConnection::Status::Connected; });
  const auto [cpu1, mem1] = usageOf(server);
  const SchedStat serverRun = SchedStat::read(serverSched) - server0;
  rusage tool1{};
  getrusage(RUSAGE_SELF, &tool1);
  auto between = [](const timeval& a, const timeval& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_usec - a.tv_usec) / 1e6;
  };
  const double toolCpu = between(tool0.ru_utime, tool1.ru_utime) + between(tool0.ru_stime, tool1.ru_stime);

  std::uint64_t sent = 0, received = 0, reordered = 0;
  std::vector<double> rtt;
  for (std::size_t i = 0; i + 1 < clients.size(); i += 2) {
    SoakClient& a = *clients[i];
    SoakClient& b = *clients[i + 1];
    sent += a.sent + b.sent;
    received += a.received + b.received;
    reordered += a.reordered + b.reordered;
  }
  for (auto& c : clients) rtt.insert(rtt.end(), c->roundTrips.begin(), c->roundTrips.end());
  std::sort(rtt.begin(), rtt.end());
  auto pct = [&](double q) { return rtt.empty() ? 0.0 : rtt[std::min(rtt.size() - 1, std::size_t(q * rtt.size()))]; };
  const std::uint64_t lost = sent >= received ? sent - received : 0;
  std::printf("clients %zu, rooms %zu, %.0f s\n", clients.size(), clients.size() / 2, seconds);
  std::printf("reliable messages: sent %llu, received %llu, lost %llu, reordered %llu\n",
              static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
              static_cast<unsigned long long>(lost), static_cast<unsigned long long>(reordered));
  std::printf("the last messages arrived %.0f ms after the sending stopped; links lost during the run: %ld\n", drainMs,
              static_cast<long>(dropped));
  std::printf("round trip ms: p50 %.2f, p99 %.2f, max %.2f (%zu samples)\n", pct(0.5), pct(0.99),
              rtt.empty() ? 0.0 : rtt.back(), rtt.size());
  std::vector<double> allLoops;
  for (auto& p : passes) allLoops.insert(allLoops.end(), p.begin(), p.end());
  std::printf(
      "tool: %d threads of %zu clients, a round of a worker's loop ms: p50 %.2f, p99 %.2f; cpu %.1f%% of one core\n",
      threads, clients.size() / static_cast<std::size_t>(threads), percentile(allLoops, 0.5),
      percentile(allLoops, 0.99), 100.0 * toolCpu / elapsed);
  std::printf("probe on its own thread, round trip ms: p50 %.2f, p99 %.2f (%zu samples); the probe %s\n",
              percentile(probeRtt, 0.5), percentile(probeRtt, 0.99), probeRtt.size(), probeWaited.describe().c_str());
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) > 0)
    std::printf("machine: %ld cores, load average (1 min) at the end %.1f\n", sysconf(_SC_NPROCESSORS_ONLN), load[0]);
  std::printf("server: cpu %.1f%% of one core, peak memory %.1f MB (%.1f MB before the load)\n",
              100.0 * (cpu1 - cpu0) / elapsed, mem1 / 1024.0, mem0 / 1024.0);
  std::printf("server: %s\n", serverRun.describe().c_str());

  for (auto& c : clients) c->conn.close();
  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  {
    std::ifstream log(serverLog);
    for (std::string line; std::getline(log, line);)
      if (line.find("busy passes") != std::string::npos)
        std::printf("server: %s\n", line.substr(line.find("Rooms: ") + 7).c_str());
  }
  std::filesystem::remove(serverLog);
  std::printf("server stopped %s\n", clean ? "cleanly" : "with an error");
  return lost == 0 && reordered == 0 && dropped == 0 && clean && ready == static_cast<long>(clients.size()) ? 0 : 1;
}
