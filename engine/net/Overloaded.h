// One visitor made of several lambdas, for handling each kind of wire message in one place.
#pragma once

namespace engine::net {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace engine::net
