// Fuzz target: the wire decoder, both directions, on any bytes; what decodes must encode back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/net/WireCodec.h"

using namespace engine::net;

namespace {

template <class Decoded, class Redecode>
void checkRoundTrip(const Decoded& d, Redecode redecode) {
  if (!d.message) {
    if (d.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  // A message we accepted is one we could have sent: it encodes, and decodes to itself.
  const auto bytes = WireCodec::encode(*d.message, d.seq);
  const auto again = redecode(std::span<const std::uint8_t>(bytes));
  if (!again.message || !(*again.message == *d.message) || again.seq != d.seq) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkRoundTrip(WireCodec::decodeClient(bytes), [](auto b) { return WireCodec::decodeClient(b); });
  checkRoundTrip(WireCodec::decodeServer(bytes), [](auto b) { return WireCodec::decodeServer(b); });
  return 0;
}
