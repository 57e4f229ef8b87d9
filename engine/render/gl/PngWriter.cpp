// PNG writing through stb_image_write (Debian's libstb).
#include "engine/render/gl/PngWriter.h"

#include <stb_image_write.h>

#include <cstring>

namespace engine {

// Checks that there are enough pixels, creates the target folder, puts the rows top to bottom in a
// copy and hands that copy to stb_image_write. The caller's pixels are never changed, and surplus
// bytes after the last row are ignored. A folder that cannot be created is not reported by itself;
// it shows up when the write fails.
bool PngWriter::write(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
                      bool bottomUp, std::string* error) {
  const size_t stride = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgba.size() < stride * static_cast<size_t>(height)) {
    if (error) *error = "no pixels to write";
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::vector<std::uint8_t> rows(rgba.begin(),
                                 rgba.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(height)));
  if (bottomUp)
    for (int y = 0; y < height / 2; ++y) {
      // With five rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
      std::uint8_t* a = rows.data() + stride * static_cast<size_t>(y);
      std::uint8_t* b = rows.data() + stride * static_cast<size_t>(height - 1 - y);
      for (size_t i = 0; i < stride; ++i) std::swap(a[i], b[i]);
    }
  if (!stbi_write_png(file.c_str(), width, height, 4, rows.data(), static_cast<int>(stride))) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
