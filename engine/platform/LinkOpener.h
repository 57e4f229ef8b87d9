// Opening a web or store page: only http(s) and store links, started without a shell.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class LinkOpener : public System {
 public:
  // launch false: links are only recorded (headless runs and tests).
  explicit LinkOpener(bool launch) : launch_(launch), shared_(std::make_shared<Shared>()) {}
  // Hands the link to the desktop's opener (xdg-open) as a plain argument, without a shell, and
  // returns at once: the opener's answer comes later, to a reaper thread, so a press never holds
  // up the frame. Returns false, and opens nothing, for anything but http://, https:// or
  // market:// links, or when the opener cannot be started.
  bool open(const std::string& url);
  // Whether links are handed to the desktop's opener (a windowed run) or only recorded.
  bool launches() const { return launch_; }
  // Scheme http, https or market (any case) with something after "//", and only the
  // characters our links need: letters, digits and - . _ ~ : / ? # @ % = +. Blanks, control and
  // non-ASCII bytes, quotes, brackets and the characters a shell treats specially ($ ( ) ; & ...)
  // are refused.
  static bool allowed(const std::string& url);
  // The links recorded or handed to the opener, less those it gave up on, in order.
  std::vector<std::string> opened() const;
  // The links the opener gave up on (no handler for the link, no browser).
  std::vector<std::string> failed() const;
  // Openers started and not yet ended.
  int running() const;
  // Once a frame: the openers' answers that came in are logged here, on the main thread.
  void preUpdate() override;

 private:
  struct Link {
    std::string url;
    bool failed = false;
    int exitStatus = 0;
    bool reported = false;
  };
  // What the reaper threads write; it outlives the opener, as a reaper may outlive the game.
  struct Shared {
    mutable std::mutex mutex;
    std::vector<Link> links;
    int running = 0;
  };

  // The opener's process id, or 0 when it could not be started.
  static int spawnOpener(const std::string& url);
  static void reap(const std::shared_ptr<Shared>& shared, int pid, size_t index);

  bool launch_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
