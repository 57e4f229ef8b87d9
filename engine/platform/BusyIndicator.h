// The platform's busy spinner: a style and whether it runs.
#pragma once

namespace engine {

class BusyIndicator {
 public:
  enum class Style { Small, Large, Inversed };
  void setStyle(Style s) { style_ = s; }
  Style style() const { return style_; }
  void start() { running_ = true; }
  void stop() { running_ = false; }
  bool running() const { return running_; }

 private:
  Style style_ = Style::Small;
  bool running_ = false;
};

}  // namespace engine
