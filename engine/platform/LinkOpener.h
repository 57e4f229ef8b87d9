// Opening a web or store page: only http(s) and store links, started without a shell.
#pragma once
#include <string>
#include <vector>

namespace engine {

class LinkOpener {
 public:
  // launch false: links are only recorded (headless runs and tests).
  explicit LinkOpener(bool launch) : launch_(launch) {}
  // Opens the link with the desktop's opener (xdg-open) as a plain argument. Returns false,
  // and opens nothing, for anything but http://, https:// or market:// links, or when the
  // opener cannot be started.
  bool open(const std::string& url);
  // Scheme http, https or market (any case) with something after "//", and only characters
  // a URL may hold unescaped: no blanks, control or non-ASCII bytes, quotes or angle brackets.
  static bool allowed(const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  static bool spawnOpener(const std::string& url);

  bool launch_;
  std::vector<std::string> opened_;
};

}  // namespace engine
