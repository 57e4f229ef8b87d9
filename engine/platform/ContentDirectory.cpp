// Finding content/ from the running executable, never from a path of the build machine.
#include "engine/platform/ContentDirectory.h"

#include <string>

namespace engine {

// The kernel's link to the running executable gives its real path, from which candidates() builds
// an ordered list on each call. find() and notFoundMessage() both walk that list, so the error
// names the same folders that were searched.
std::vector<std::filesystem::path> ContentDirectory::candidates() {
  namespace fs = std::filesystem;
  std::vector<fs::path> out;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, only the installed folder remains.
  if (!ec && exe.has_parent_path()) {
    out.push_back(exe.parent_path() / "content");
    out.push_back(exe.parent_path().parent_path() / "share" / "aerotrack" / "content");
  }
  out.emplace_back(AEROTRACK_INSTALLED_CONTENT_DIR);
  return out;
}

std::filesystem::path ContentDirectory::find() {
  std::error_code ec;
  for (const auto& dir : candidates())
    if (std::filesystem::is_regular_file(dir / "build.json", ec)) return dir;
  return {};
}

std::string ContentDirectory::notFoundMessage() {
  std::string out = "no content folder found (looked in";
  for (const auto& dir : candidates()) out += " " + dir.string();
  return out + ")";
}

}  // namespace engine
