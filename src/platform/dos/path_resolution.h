// DOS paths to host entries. A path is split at '/' and '\' (never inside a double-byte
// character), made absolute from the drive's current directory, "." and ".." resolved by
// name as MS-DOS does, checked against the MS-DOS length limits, and then walked through
// the directory readings, each component found by its DOS name without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_impl.h"
#include "platform/dos/short_names.h"

namespace dos {

// A directory is reachable when its full path (drive, colon, backslash and the rest) holds at
// most 79 characters, as the program's path buffers do; a name inside it adds a backslash and
// at most 12 characters. (MS-DOS itself stops directories at 63 characters below the root; the
// program lists, enters and leaves every directory it can write as a full path.)
inline constexpr size_t FULL_PATH_MAX = 79;
inline constexpr size_t DIRECTORY_PATH_MAX = FULL_PATH_MAX - 3;  // below the root, as 47h gives it
inline constexpr size_t ENTRY_PATH_MAX = FULL_PATH_MAX + 1 + 12;

struct ResolveOptions {
  bool wildcards_in_last = false;         // a search pattern or a canonical name
  int last_error = ERROR_FILE_NOT_FOUND;  // for an invalid last component
  bool need_medium = true;                // false: a canonical name needs no disk
  bool walk = true;                       // false: only the text (canonical names)
};

struct ResolvedPath {
  int drive = 0;
  std::vector<std::string> dos_dirs;  // DOS names of the directories above the last component
  std::string host_parent;            // host path of the directory they lead to
  bool has_last = false;              // false: the path is the drive's root
  PathComponent last;                 // the last component as given (trailing blanks dropped)
  bool exists = false;                // the last component names an entry
  std::string last_dos;               // its DOS name (listed name, or the given one upper-cased)
  std::string last_host;              // its host name when it exists

  std::string host_path() const;  // of the entry, or of the root; "" when it does not exist
  // DOS names from the root down, the last component included.
  std::vector<std::string> dos_parts() const;
};

int resolve_path(Dos& dos, std::string_view path, const ResolveOptions& options, ResolvedPath& out);

// Resolves a path that must name an existing entry below a root: 0, the resolution's error,
// ERROR_ACCESS_DENIED for a drive's root, or missing_error (also for an invalid last name).
int resolve_entry(Dos& dos, std::string_view path, int missing_error, ResolvedPath& out);

// host_dir + "/" + name, without doubling the root's slash.
std::string host_join(const std::string& host_dir, const std::string& name);

// Parses a leading "X:"; returns the drive (0 = A) and the rest, or -1 for a character
// before ':' that is not a letter.
int drive_prefix(std::string_view path, int current, std::string_view& rest);

// The drive's state for a call: 0, ERROR_INVALID_DRIVE or ERROR_NOT_READY.
int check_drive_usable(const Dos& dos, int drive, bool need_medium);

// The canonical name of a resolved path for the drive's kind.
std::string true_name_of(const Dos& dos, const ResolvedPath& path);

// The directory at host_dir changed through DOS: it is read again before its next use.
void directory_changed(Dos& dos, const std::string& host_dir);
// An entry host_name was made at path (whose last component did not exist): it is listed
// under the DOS name it was made under.
void entry_made(Dos& dos, const ResolvedPath& path, const std::string& host_name);

// The host name for a new entry at a resolved path whose last component does not exist:
// the host name this DOS name was listed for in the run, else the name as given in UTF-8;
// never a host name that is already there.
int host_name_for_new(Dos& dos, const ResolvedPath& path, std::string& host_name);

// The DOS names that lead from the root of drive to an existing host path below it (the
// path given absolute, without "." or ".."); false when the path is not under the root.
bool dos_components_of(Dos& dos, int drive, const std::string& host_path,
                       std::vector<std::string>& parts);

// The mounted drive that reaches an existing host path with at most max_length characters
// of DOS names below its root: a local drive before another kind, then the one with the
// fewest components. -1 when none does.
int drive_reaching(Dos& dos, const std::string& host_path, size_t max_length,
                   std::vector<std::string>& parts);

// DOS names joined by backslashes, as 47h writes a directory, and the length of the first
// count of them so joined.
std::string joined_dos_path(const std::vector<std::string>& parts);
size_t joined_dos_length(const std::vector<std::string>& parts, size_t count = SIZE_MAX);

}  // namespace dos
