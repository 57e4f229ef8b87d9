// Opening a web or store page: only http(s) and store links, started without a shell.
#pragma once
#include <string>
#include <vector>

namespace engine {

class LinkOpener {
 public:
  // launch false: links are only recorded (headless runs and tests). answerWaitMs: how long
  // open() waits for the opener's answer; one still busy then (some wait for the browser) is
  // left running and reaped in the background.
  explicit LinkOpener(bool launch, int answerWaitMs = 1000) : launch_(launch), answerWaitMs_(answerWaitMs) {}
  // Opens the link with the desktop's opener (xdg-open) as a plain argument, without a shell.
  // Returns false, and opens nothing, for anything but http://, https:// or market:// links,
  // when the opener cannot be started, or when it gives up on the link within a moment.
  bool open(const std::string& url);
  // Whether links are handed to the desktop's opener (a windowed run) or only recorded.
  bool launches() const { return launch_; }
  // Scheme http, https or market (any case) with something after "//", and only the
  // characters our links need: letters, digits and - . _ ~ : / ? # @ % = +. Blanks, control and
  // non-ASCII bytes, quotes, brackets and the characters a shell treats specially ($ ( ) ; & ...)
  // are refused.
  static bool allowed(const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  bool spawnOpener(const std::string& url) const;

  bool launch_;
  int answerWaitMs_;
  std::vector<std::string> opened_;
};

}  // namespace engine
