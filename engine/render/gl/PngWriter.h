// Writes RGBA pixels to a PNG file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
 public:
  // rgba holds width × height pixels, rows top to bottom unless bottomUp (OpenGL's order).
  // False with the reason when the file cannot be written.
  static bool write(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                    bool bottomUp, std::string* error);
};

}  // namespace engine
