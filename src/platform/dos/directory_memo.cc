// The directory part of a path is resolved as always (its own directory's reading is not the
// one that changes); only the last component is looked up in the memo, after the checks that
// resolve_path makes of it.
#include "platform/dos/directory_memo.h"

#include <sys/stat.h>

#include "platform/dos/cp932.h"
#include "platform/dos/host_errors.h"

namespace dos {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Where the last component of path begins (after the last separator or the drive's colon).
size_t last_component_start(std::string_view path) {
  size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  for (size_t i = start; i < path.size(); i += text::char_length(path, i)) {
    if (is_separator(path[i])) start = i + 1;
  }
  return start;
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when nothing but the memo's own changes touched its directory since it was read.
bool memo_current(const DirectoryMemo::State& m) {
  struct stat st {};
  return stat(m.host_dir.c_str(), &st) == 0 && st.st_dev == m.reading->dev &&
         st.st_ino == m.reading->ino && same_time(st.st_mtim, m.known_mtime) &&
         same_time(st.st_ctim, m.known_ctime);
}

}  // namespace

DirectoryMemo::DirectoryMemo() : state_(std::make_unique<State>()) {}
DirectoryMemo::~DirectoryMemo() = default;

int resolve_with_memo(Dos& dos, std::string_view path, DirectoryMemo* memo, ResolvedPath& out,
                      ResolveOptions options) {
  const size_t start = last_component_start(path);
  PathComponent last;
  if (!memo || start == path.size() || path.substr(start) == "." || path.substr(start) == ".." ||
      parse_component(path.substr(start), false, last) != ComponentError::NONE) {
    return resolve_path(dos, path, options, out);
  }
  // The directory: "X:" and a root stay whole, a trailing separator goes.
  std::string directory(path.substr(0, start));
  if (directory.size() > 1 && is_separator(directory.back()) &&
      !(directory.size() == 3 && directory[1] == ':'))
    directory.pop_back();
  if (directory.empty() || directory.back() == ':') directory += '.';
  DirectoryMemo::State& m = memo->state();
  if (m.directory != directory || !m.reading || !memo_current(m)) {
    // The directory is resolved and read once for the paths that share it.
    ResolvedPath dir;
    if (int e = resolve_path(dos, directory, path_not_found(), dir)) return e;
    if (dir.has_last && !dir.exists) return ERROR_PATH_NOT_FOUND;
    const std::string host_dir = dir.has_last ? dir.host_path() : dir.host_parent;
    struct stat st {};
    if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    int error = 0;
    auto reading = dos.listings.get(host_dir, error);
    if (!reading) return dos_error_of(error, ERROR_PATH_NOT_FOUND);
    m.directory = directory;
    m.resolved = dir;
    m.host_dir = host_dir;
    m.reading = std::move(reading);
    m.known_mtime = m.reading->mtime;
    m.known_ctime = m.reading->ctime;
    m.added.clear();
  }
  const ResolvedPath& dir = m.resolved;
  const std::string& host_dir = m.host_dir;
  out = ResolvedPath{};
  out.drive = dir.drive;
  out.dos_dirs = dir.dos_parts();
  out.host_parent = host_dir;
  out.has_last = true;
  out.last = last;
  out.last_dos = text::ascii_upper(last.name());
  std::vector<std::string> parts = out.dos_dirs;
  parts.push_back(out.last_dos);
  if (3 + joined_dos_length(parts) > ENTRY_PATH_MAX) return ERROR_PATH_NOT_FOUND;

  const FcbName key = key_of(last.name());
  std::string host_name;
  if (auto it = m.added.find(key); it != m.added.end()) {
    host_name = it->second;
  } else if (const ListedEntry* entry = m.reading->find(key)) {
    host_name = m.reading->host_name_of(*entry);
    out.last_dos = m.reading->dos_name_of(*entry);
  }
  // The memo is current, so a name in it is there (the caller's own look at the entry finds
  // it gone otherwise).
  if (!host_name.empty()) {
    out.exists = true;
    out.last_host = host_name;
    dos.names.last_reached.assign(key, host_name);
  }
  return OK;
}

bool memo_still_current(DirectoryMemo* memo, const std::string& host_dir) {
  if (!memo || !memo->state().reading || memo->state().host_dir != host_dir) return false;
  if (memo_current(memo->state())) return true;
  memo->state().reading.reset();
  return false;
}

void note_own_change(DirectoryMemo* memo, const std::string& host_dir) {
  if (!memo || !memo->state().reading || memo->state().host_dir != host_dir) return;
  struct stat st {};
  if (stat(host_dir.c_str(), &st) == 0) {
    memo->state().known_mtime = st.st_mtim;
    memo->state().known_ctime = st.st_ctim;
  }
}

}  // namespace dos
