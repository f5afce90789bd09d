// The memo of a directory a command writes into: its reading, and the DOS names of the files
// the command committed there since, each with its host name.
#pragma once

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dir_listing.h"
#include "platform/dos/dos.h"
#include "platform/dos/path_resolution.h"

namespace dos {

inline ResolveOptions path_not_found() {
  ResolveOptions o;
  o.last_error = ERROR_PATH_NOT_FOUND;
  return o;
}

struct DirectoryMemo::State {
  std::string directory;  // the directory as the paths give it; "" until the memo is used
  ResolvedPath resolved;  // what it resolved to: drive, DOS names, host path
  std::string host_dir;
  std::shared_ptr<const DirListing> reading;
  std::map<FcbName, std::string> added;  // DOS name -> host name
  // The directory's times as the memo last knew them (at the reading, or after a change of
  // the memo's own): any other time means another program changed it.
  timespec known_mtime{}, known_ctime{};
};

// resolve_path for a path to a file, with its last component looked up in the memo when the
// memo is given (and taken for the path's directory if it was of another one). The options'
// last_error answers an invalid last component.
int resolve_with_memo(Dos& dos, std::string_view path, DirectoryMemo* memo, ResolvedPath& out,
                      ResolveOptions options = path_not_found());

// After a change made through the memo in host_dir: the directory's new time is its own.
void note_own_change(DirectoryMemo* memo, const std::string& host_dir);
// Before a change through the memo in host_dir: true when nothing but the memo's own changes
// touched the directory; otherwise the memo reads it again at its next use.
bool memo_still_current(DirectoryMemo* memo, const std::string& host_dir);

}  // namespace dos
