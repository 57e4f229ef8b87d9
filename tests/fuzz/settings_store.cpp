// Fuzz target: the settings store opening a damaged file, then saving and reading again.
#include <cstdlib>

#include "engine/platform/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  fuzz_support::clearScratch();
  const auto file = fuzz_support::scratch() / "settings.db";
  fuzz_support::writeFile(file, data, size);
  {
    engine::SettingsStore store(file);
    for (const auto& [key, value] : store.snapshot()) store.getInt(key, value);
    store.setInt("TotalPoints", 1234);
    if (store.getInt("TotalPoints", 0) != 1234) abort();  // a write is readable at once
  }
  engine::SettingsStore reopened(file);
  reopened.getInt("TotalPoints", 0);
  return 0;
}
