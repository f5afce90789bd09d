// The length is tested before each character of the parent and of the name, as the 80-byte
// buffer of the original was filled.
#include "fileops/child_path.h"

namespace kavri {
namespace {

bool append(std::string& buffer, std::string_view part) {
  for (char c : part) {
    if (buffer.size() >= CHILD_PATH_MAX) return false;
    buffer += c;
  }
  return true;
}

}  // namespace

int join_child_path(std::string& buffer, std::string_view parent, std::string_view name) {
  buffer.clear();
  if (!append(buffer, parent)) return -4;
  buffer += '\\';
  return append(buffer, name) ? 0 : -4;
}

}  // namespace kavri
