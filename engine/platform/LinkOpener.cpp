// Link opener (interim: records only).
#include "engine/platform/LinkOpener.h"

namespace engine {

bool LinkOpener::allowed(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
}
bool LinkOpener::open(const std::string& url) {
  if (!allowed(url)) return false;
  opened_.push_back(url);
  return true;
}

}  // namespace engine
