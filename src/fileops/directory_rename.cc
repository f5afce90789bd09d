// The host has no file control blocks to keep a name's letter case, so the rename itself is the
// MS-DOS rename of a path (56h), which refuses wildcards and existing names and keeps a
// directory in its parent; around it the current directory is saved, found again by its
// canonical name and restored.
#include "fileops/directory_rename.h"

#include "fileops/rename_paths.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// The drive letter a path begins with, '\0' for the default drive.
char drive_letter_of(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' ? path[0] : '\0';
}

}  // namespace

int rename_directory(Program& p, const std::string& old_path, const std::string& new_path) {
  std::string scratch, saved;
  if (get_drive_directory(p, drive_letter_of(new_path), scratch) != 0) return -1;
  const char old_drive = drive_letter_of(old_path);
  if (get_drive_directory(p, old_drive, saved) != 0) return -1;

  const std::string_view old_last = last_path_component(old_path);
  const std::string_view new_last = last_path_component(new_path);
  std::string parent = old_path.substr(0, old_path.size() - old_last.size());
  if (!parent.empty()) parent.pop_back();  // the separator before the last component
  if (parent.empty() || (parent.size() == 2 && parent[1] == ':')) parent += '\\';
  if (old_last.empty() || new_last.empty() || new_last[0] == ' ') return -1;

  std::string restore = saved;
  if (!parent.empty()) {
    if (dos::change_directory(p.dos, parent) != dos::OK) return -1;
    std::string canonical;
    if (get_drive_directory(p, old_drive, canonical) != 0) {
      dos::change_directory(p.dos, saved);
      return -1;
    }
    if (canonical.back() != '\\') canonical += '\\';
    const size_t parent_length = canonical.size();
    canonical += old_last;
    std::string saved_upper = saved;
    upper_case_path(saved_upper);
    upper_case_path(canonical);
    if (canonical.size() <= saved_upper.size() &&
        saved_upper.compare(0, canonical.size(), canonical) == 0 &&
        (saved_upper.size() == canonical.size() || saved_upper[canonical.size()] == '\\')) {
      restore = canonical.substr(0, parent_length) + std::string(new_last) +
                saved.substr(canonical.size());
    }
  }
  if (dos::rename_entry(p.dos, old_path, new_path) != dos::OK) {
    dos::change_directory(p.dos, saved);
    return -1;
  }
  dos::change_directory(p.dos, restore);
  return 0;
}

}  // namespace kavri
