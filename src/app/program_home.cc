// The drive is the one whose root is the longest leading part of the host directory; each
// further component is looked up by the DOS name of its host entry: its own name upper-cased
// when that reaches it, otherwise the name a search of the parent shows for it (an alias).
#include "app/program_home.h"

#include <vector>

#include "platform/dos/dos.h"

namespace kavri {
namespace {

std::string host_join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool leads_to(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string upper_ascii(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// The DOS name in directory dos_dir whose host entry is host_path, "" when none.
std::string dos_name_of(dos::Dos& dos, const std::string& dos_dir, const std::string& host_path,
                        const std::string& host_name) {
  std::string plain = upper_ascii(host_name);
  if (plain.size() <= 12 && dos::host_path_of(dos, dos_dir + plain) == host_path) return plain;
  dos::SearchBlock block{};
  dos::SearchBlock* previous = dos::get_dta(dos);
  dos::set_dta(dos, &block);
  std::string found;
  const uint16_t all = dos::ATTR_DIRECTORY | dos::ATTR_HIDDEN | dos::ATTR_SYSTEM;
  for (int error = dos::find_first(dos, dos_dir + "*.*", all); error == dos::OK;
       error = dos::find_next(dos)) {
    std::string name = dos::record_name(block.data() + dos::FIND_RECORD_OFFSET);
    if (name == "." || name == "..") continue;
    if (dos::host_path_of(dos, dos_dir + name) == host_path) {
      found = name;
      break;
    }
  }
  dos::set_dta(dos, previous);
  return found;
}

}  // namespace

std::string dos_directory_of(dos::Dos& dos, const std::string& host_dir, size_t max_length) {
  int best = -1;
  std::string best_root;
  for (int drive = 0; drive < 26; ++drive) {
    std::string directory;
    if (dos::get_current_directory(dos, drive + 1, directory) != dos::OK) continue;
    std::string root =
        dos::host_path_of(dos, std::string(1, static_cast<char>('A' + drive)) + ":\\");
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || !leads_to(root, host_dir)) continue;
    if (best < 0 || root.size() > best_root.size()) {
      best = drive;
      best_root = root;
    }
  }
  if (best < 0) return "";
  std::string dos_path = std::string(1, static_cast<char>('A' + best)) + ":\\";
  std::string host_path = best_root;
  for (const std::string& part :
       components(host_dir.substr(best_root == "/" ? 0 : best_root.size()))) {
    host_path = host_join(host_path, part);
    std::string name = dos_name_of(dos, dos_path, host_path, part);
    if (name.empty()) return "";
    dos_path += name + "\\";
    if (dos_path.size() > max_length) return "";
  }
  return dos_path.size() <= max_length ? dos_path : "";
}

}  // namespace kavri
