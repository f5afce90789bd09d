// INT 21h 41h, and 4300h/4301h between the two tries.
#include "fileops/file_removal.h"

#include "platform/dos/dos.h"

namespace kavri {

// Nothing is returned, since the second delete in delete_file_forced shows whether this helped.
// When the attributes cannot be read, nothing is written.
void clear_protection_attributes(Program& p, const std::string& path) {
  uint16_t attr = 0;
  if (dos::get_attributes(p.dos, path, attr) != dos::OK || (attr & dos::ATTR_LINK)) return;
  // The value read is written back less two bits, so the other attributes keep their state.
  dos::set_attributes(p.dos, path, attr & ~(dos::ATTR_READ_ONLY | dos::ATTR_HIDDEN));
}

int delete_file_forced(Program& p, const std::string& path) {
  if (dos::delete_file(p.dos, path) == dos::OK) return 0;
  if (!p.settings.force_read_only) return -1;
  clear_protection_attributes(p, path);
  return dos::delete_file(p.dos, path) == dos::OK ? 0 : -1;
}

}  // namespace kavri
