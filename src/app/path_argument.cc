// Host paths to DOS paths for the argument: the entry itself when it exists, else its directory
// part with the last component kept as typed (a pattern).
#include "app/path_argument.h"

#include <filesystem>

#include "listing/path_scan.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

namespace fs = std::filesystem;

// The DOS path of an existing host entry ("" when it does not exist). A directory beyond every
// drive's reach is mounted; a file beyond reach is reached through its mounted directory.
std::string reach(DosMachine& m, const std::string& host, bool& failed, std::string& error) {
  std::error_code ec;
  const fs::path real = fs::canonical(fs::path(m.options.host_cwd) / host, ec);  // absolute wins
  if (ec) return "";
  std::string dos_path = dos::dos_path_of(*m.dos, dos::HostPath(real.string())).bytes;
  if (!dos_path.empty()) return dos_path;
  const bool directory = fs::is_directory(real, ec);
  const fs::path dir = directory ? real : real.parent_path();
  const std::string root = mount_on_free_letter(m, dir.string(), error);
  if (root.empty()) {
    failed = true;
    return "";
  }
  if (directory) return root;
  const std::string file = dos::dos_path_of(*m.dos, dos::HostPath(real.string())).bytes;
  if (file.empty()) failed = true;  // a name too long even in a root: nothing reaches it
  return file;
}

}  // namespace

std::string dos_argument(DosMachine& m, const std::string& word, std::string& error) {
  bool failed = false;
  if (std::string whole = reach(m, word, failed, error); !whole.empty()) {
    // A closing separator asks for the directory's entries, as it does in a DOS path.
    return word.back() == '/' ? with_separator(whole) : whole;
  }
  if (failed) return "";
  const size_t slash = word.find_last_of('/');
  if (slash != std::string::npos) {
    const std::string dir = reach(m, word.substr(0, std::max<size_t>(slash, 1)), failed, error);
    if (!dir.empty()) return with_separator(dir) + dos::host_to_cp932(word.substr(slash + 1)).bytes;
    if (failed) return "";
  }
  return dos::host_to_cp932(word).bytes;
}

}  // namespace kavri
