// The program directory in DOS terms: the DOS path through which the drives reach the host
// directory, with its closing backslash, within the length the program's files allow.
#include "app/program_home.h"

#include "platform/dos/dos.h"

namespace kavri {

std::string dos_directory_of(dos::Dos& dos, const std::string& host_dir, size_t max_length) {
  std::string dos_path = dos::dos_path_of(dos, dos::HostPath(host_dir)).bytes;
  if (dos_path.empty()) return "";
  if (dos_path.back() != '\\') dos_path += '\\';
  return dos_path.size() <= max_length ? dos_path : "";
}

}  // namespace kavri
