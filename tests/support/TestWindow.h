// The window of the windowed tests, and the pictures they keep for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/window/GameWindow.h"
#include "tests/support/Sanitizers.h"

namespace testing_support {

// Opens the test's window into `window`, or skips the test and leaves it null: under the address
// sanitizer (Mesa and ALSA leave allocations behind when SDL unloads them at exit, in code the leak
// checker can no longer name; the window is covered by the normal build) and where no display
// can be opened. Called from SetUp, which returns when the window is null.
inline void openTestWindow(std::unique_ptr<engine::GameWindow>& window, int width = engine::WindowOptions{}.width,
                           int height = engine::WindowOptions{}.height) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "window tests run in the normal build";
  engine::WindowOptions options;
  options.vsync = false;
  options.width = width;
  options.height = height;
  std::string why;
  window = engine::GameWindow::open(options, &why);
  if (!window) GTEST_SKIP() << "no window: " << why;
}

// With AEROTRACK_TEST_SHOTS set, a copy of a screenshot stays there for a person to look at.
inline void keepShot(const std::filesystem::path& shot) {
  const char* dir = std::getenv("AEROTRACK_TEST_SHOTS");
  if (!dir || !*dir) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::copy_file(shot, std::filesystem::path(dir) / shot.filename(),
                             std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace testing_support
