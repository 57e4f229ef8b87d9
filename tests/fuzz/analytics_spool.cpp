// Fuzz target: the analytics client opening a spool of any bytes and going on after it.
#include <cstdlib>

#include "engine/platform/AnalyticsClient.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  fuzz_support::clearScratch();
  const auto dir = fuzz_support::scratch();
  fuzz_support::writeFile(dir / "analytics" / "events.jsonl", data, size);
  engine::AnalyticsClient client(dir, "fuzz");
  const auto first = client.nextSequence();
  if (first < 0) abort();
  client.logEvent("Fuzz", 1.0);
  if (client.nextSequence() < first) abort();  // sequence numbers never go back
  return 0;
}
