// Opening links: the filter for allowed links and starting xdg-open without a shell.
#include "engine/platform/LinkOpener.h"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string_view>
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
  if (launch_ && !spawnOpener(url)) return false;
  opened_.push_back(url);
  return true;
}

bool LinkOpener::spawnOpener(const std::string& url) const {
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
    return false;
  }
  // An opener that fails (no handler for the link, no browser) says so at once: that is not
  // reported as opened.
  for (int waited = 0; waited < answerWaitMs_; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return true;  // reaped elsewhere: nothing more to learn
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      spdlog::error("xdg-open could not open {} (exit status {})", url,
                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The reaper holds nothing but the child's id, so leaving it detached is safe even when the
  // opener outlives the game (some openers wait for the browser to close); joining it instead
  // would hold up quitting until then.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace engine
