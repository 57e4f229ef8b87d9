// Opening links: the filter for allowed links and starting xdg-open without a shell.
#include "engine/platform/LinkOpener.h"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace engine {

namespace {

constexpr std::string_view kSchemes[] = {"http://", "https://", "market://"};

// What our links need: the unreserved characters, the separators of scheme, host, path, query
// and fragment, '=' and '+' in queries, and '%' escapes. Everything else is refused rather than
// handed to the opener.
bool isUrlChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#@%=+").find(c) != std::string_view::npos;
}

bool hasAllowedScheme(const std::string& url) {
  for (std::string_view scheme : kSchemes)
    if (url.size() > scheme.size() && strncasecmp(url.c_str(), scheme.data(), scheme.size()) == 0) return true;
  return false;
}

// A refused link may hold anything; the log gets it without line breaks or control bytes.
std::string printable(const std::string& url) {
  std::string out = url.substr(0, 200);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool LinkOpener::allowed(const std::string& url) {
  if (!hasAllowedScheme(url)) return false;
  for (char c : url)
    if (!isUrlChar(c)) return false;
  return true;
}

bool LinkOpener::open(const std::string& url) {
  if (!allowed(url)) {
    spdlog::warn("Link refused (only http, https and market links open): {}", printable(url));
    return false;
  }
  if (!launch_) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->links.push_back({url});
    return true;
  }
  const int pid = spawnOpener(url);
  if (pid <= 0) return false;
  size_t index = 0;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    index = shared_->links.size();
    shared_->links.push_back({url});
    ++shared_->running;
  }
  // The reaper holds the shared outcomes and the child's id only, so leaving it detached is safe
  // even when the opener outlives the game (some openers wait for the browser to close); joining
  // it instead would hold up quitting until then.
  try {
    std::thread([shared = shared_, pid, index] { reap(shared, pid, index); }).detach();
  } catch (const std::system_error& e) {
    // No thread to be had: the link is on its way all the same, and the ended opener waits
    // unreaped until the game quits.
    spdlog::warn("Links: no thread to wait for the opener of {}: {}", url, e.what());
    std::lock_guard<std::mutex> lock(shared_->mutex);
    --shared_->running;
  }
  return true;
}

std::vector<std::string> LinkOpener::opened() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  std::vector<std::string> out;
  for (const Link& link : shared_->links)
    if (!link.failed) out.push_back(link.url);
  return out;
}

std::vector<std::string> LinkOpener::failed() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  std::vector<std::string> out;
  for (const Link& link : shared_->links)
    if (link.failed) out.push_back(link.url);
  return out;
}

int LinkOpener::running() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->running;
}

void LinkOpener::preUpdate() {
  std::vector<Link> news;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    for (Link& link : shared_->links)
      if (link.failed && !link.reported) {
        link.reported = true;
        news.push_back(link);
      }
  }
  for (const Link& link : news)
    spdlog::error("xdg-open could not open {} (exit status {}); the link was not opened", link.url, link.exitStatus);
}

int LinkOpener::spawnOpener(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};

  // The opener gets none of the game's files (>= 3), no blocked signals and a default SIGPIPE.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    spdlog::error("Could not start xdg-open for {}: {}", url, std::strerror(rc));
    return 0;
  }
  return pid;
}

// An opener that fails (no handler for the link, no browser) says so by its exit status: that
// link then no longer counts as opened, and the next frame logs it.
void LinkOpener::reap(const std::shared_ptr<Shared>& shared, int pid, size_t index) {
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  const bool ok = done != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);  // reaped elsewhere: no answer
  std::lock_guard<std::mutex> lock(shared->mutex);
  --shared->running;
  if (ok || index >= shared->links.size()) return;
  Link& link = shared->links[index];
  link.failed = true;
  link.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace engine
