// A multicast event: listeners subscribe with a callback and unsubscribe by the id they got.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Id = std::uint64_t;
  Id subscribe(std::function<void(Args...)> fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void unsubscribe(Id id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  // Calls a copy of the list, so a listener may unsubscribe itself.
  void raise(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l.second(args...);
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<Id, std::function<void(Args...)>>> listeners_;
  Id lastId_ = 0;
};

}  // namespace engine
