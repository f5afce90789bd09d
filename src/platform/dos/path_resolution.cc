// Path resolution. Checks come in the order MS-DOS reports them: the drive, the medium,
// the names, the lengths, then the directories on the way.
#include "platform/dos/path_resolution.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/dos/cp932.h"
#include "platform/dos/host_errors.h"

namespace dos {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string_view> split_components(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    if (is_separator(text[i])) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = ++i;
      continue;
    }
    i += text::char_length(text, i);
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// The reading's error for a walk: a directory gone or no directory is a path not found.
int walk_error(int error) {
  return error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                             : dos_error_of(error, ERROR_PATH_NOT_FOUND);
}

// The directory's own stat, for the first step of a walk down from it.
int stat_directory(const std::string& host_dir, struct stat& st) {
  if (stat(host_dir.c_str(), &st) != 0) return walk_error(errno);
  return S_ISDIR(st.st_mode) ? OK : ERROR_PATH_NOT_FOUND;
}

// One directory on the way down: the entry the directory host_dir (whose stat is dir_st) lists
// under find, which must name a directory; its host path, DOS name and stat. The directory's
// last reading answers while the entry is there and still a directory, so only a name the
// reading lacks, or an entry gone since, has the directory read again.
template <typename Find>
int step_down(Dos& dos, const std::string& host_dir, const struct stat& dir_st, Find find,
              std::string& next, std::string& dos_name, struct stat& next_st) {
  auto take = [&](const DirListing& l) {
    const ListedEntry* entry = find(l);
    if (!entry) return false;
    std::string path = host_join(host_dir, l.host_name_of(*entry));
    if (stat(path.c_str(), &next_st) != 0 || !S_ISDIR(next_st.st_mode)) return false;
    next = std::move(path);
    dos_name = l.dos_name_of(*entry);
    return true;
  };
  if (const DirListing* last = dos.listings.last_reading(dir_st); last && take(*last)) return OK;
  int error = 0;
  auto listing = dos.listings.get(host_dir, dir_st, error);
  if (!listing) return walk_error(error);
  return take(*listing) ? OK : ERROR_PATH_NOT_FOUND;
}

}  // namespace

size_t joined_dos_length(const std::vector<std::string>& parts, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < count && i < parts.size(); ++i) n += parts[i].size() + (i ? 1 : 0);
  return n;
}

std::string joined_dos_path(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

std::string host_join(const std::string& host_dir, const std::string& name) {
  if (!host_dir.empty() && host_dir.back() == '/') return host_dir + name;
  return host_dir + "/" + name;
}

std::string ResolvedPath::host_path() const {
  if (!has_last) return host_parent;
  return exists ? host_join(host_parent, last_host) : std::string();
}

std::vector<std::string> ResolvedPath::dos_parts() const {
  std::vector<std::string> parts = dos_dirs;
  if (has_last) parts.push_back(last_dos);
  return parts;
}

int drive_prefix(std::string_view path, int current, std::string_view& rest) {
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    rest = path.substr(2);
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
  }
  rest = path;
  return current;
}

int check_drive_usable(const Dos& dos, int drive, bool need_medium) {
  if (drive < 0 || drive >= DRIVE_LETTERS || !dos.drives[drive].mounted) return ERROR_INVALID_DRIVE;
  if (need_medium && dos.drives[drive].no_medium()) return ERROR_NOT_READY;
  return OK;
}

int resolve_path(Dos& dos, std::string_view path, const ResolveOptions& options,
                 ResolvedPath& out) {
  out = ResolvedPath{};
  std::string_view rest;
  int drive = drive_prefix(path, dos.current_drive, rest);
  if (int e = check_drive_usable(dos, drive, options.need_medium)) return e;
  out.drive = drive;
  const Drive& d = dos.drives[drive];

  // Names first: every component must be a valid 8.3 name, the last may be a pattern.
  std::vector<std::string_view> typed = split_components(rest);
  struct Part {
    PathComponent component;
    bool listed;  // a DOS name taken from the current directory
  };
  std::vector<Part> parts;
  if (rest.empty() || !is_separator(rest[0])) {
    for (const std::string& c : d.cwd) {
      Part p;
      parse_component(c, false, p.component);
      p.listed = true;
      parts.push_back(p);
    }
  }
  for (size_t i = 0; i < typed.size(); ++i) {
    bool last = i + 1 == typed.size();
    if (typed[i] == ".") continue;
    if (typed[i] == "..") {
      if (parts.empty()) return ERROR_PATH_NOT_FOUND;
      parts.pop_back();
      continue;
    }
    Part p;
    p.listed = false;
    ComponentError e = parse_component(typed[i], last && options.wildcards_in_last, p.component);
    if (e != ComponentError::NONE) return last ? options.last_error : ERROR_PATH_NOT_FOUND;
    parts.push_back(p);
  }

  // The directory within its limit, and a name inside it within a name's length more.
  std::vector<std::string> names;
  for (const Part& p : parts) names.push_back(p.component.name());
  if (names.size() > 1 && joined_dos_length(names, names.size() - 1) > DIRECTORY_PATH_MAX)
    return ERROR_PATH_NOT_FOUND;
  if (3 + joined_dos_length(names) > ENTRY_PATH_MAX) return ERROR_PATH_NOT_FOUND;

  out.has_last = !parts.empty();
  if (out.has_last) out.last = parts.back().component;
  out.host_parent = d.host_root;
  if (!options.walk || d.host_root.empty()) {
    for (size_t i = 0; i + 1 < parts.size(); ++i)
      out.dos_dirs.push_back(text::ascii_upper(names[i]));
    if (out.has_last) out.last_dos = text::ascii_upper(names.back());
    return OK;
  }

  struct stat dir_st {};
  if (int e = stat_directory(out.host_parent, dir_st)) return e;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const FcbName key = key_of(names[i]);
    std::string next, dos_name;
    struct stat next_st {};
    if (int e = step_down(
            dos, out.host_parent, dir_st, [&key](const DirListing& l) { return l.find(key); }, next,
            dos_name, next_st))
      return e;
    out.host_parent = std::move(next);
    out.dos_dirs.push_back(std::move(dos_name));
    dir_st = next_st;
  }
  if (!out.has_last) return OK;
  out.last_dos = text::ascii_upper(names.back());
  if (out.last.wildcard) return OK;
  int error = 0;
  auto listing = dos.listings.get(out.host_parent, dir_st, error);
  if (!listing) return dos_error_of(error, ERROR_PATH_NOT_FOUND);
  FcbName key = key_of(names.back());
  if (const ListedEntry* entry = listing->find(key)) {
    out.exists = true;
    out.last_dos = listing->dos_name_of(*entry);
    out.last_host = listing->host_name_of(*entry);
    dos.names.last_reached.assign(key, out.last_host);
  }
  return OK;
}

int resolve_entry(Dos& dos, std::string_view path, int missing_error, ResolvedPath& out) {
  ResolveOptions o;
  o.last_error = missing_error;
  if (int e = resolve_path(dos, path, o, out)) return e;
  if (!out.has_last) return ERROR_ACCESS_DENIED;
  return out.exists ? OK : missing_error;
}

std::string true_name_of(const Dos& dos, const ResolvedPath& path) {
  const Drive& d = dos.drives[path.drive];
  std::vector<std::string> parts = path.dos_parts();
  if (path.has_last && path.last.wildcard) parts.back() = name_of_fcb(pattern_of(path.last).data());
  std::string tail = joined_dos_path(parts);
  switch (d.kind) {
    case MountKind::SUBST: {
      const std::string& prefix = d.true_prefix;
      if (tail.empty()) return prefix;
      return prefix.back() == '\\' ? prefix + tail : prefix + "\\" + tail;
    }
    case MountKind::NETWORK:
      return d.true_prefix + "\\" + tail;
    case MountKind::LOCAL:
    default:
      return std::string(1, static_cast<char>('A' + path.drive)) + ":\\" + tail;
  }
}

void directory_changed(Dos& dos, const std::string& host_dir) {
  dos.listings.changed(host_dir);
}

void entry_made(Dos& dos, const ResolvedPath& path, const std::string& host_name) {
  dos.listings.made(path.host_parent, host_name, key_of(path.last.name()));
}

int host_name_for_new(Dos& dos, const ResolvedPath& path, std::string& host_name) {
  // A new entry named as a device would be reached as the device, never as itself.
  if (is_device_name(path.last.base)) return ERROR_ACCESS_DENIED;
  std::string name = path.last.name();
  std::vector<std::string> candidates;
  FcbName key = key_of(name);
  // The host name this DOS name stood for in the run: what a path last reached under it,
  // else the alias's host name, else a name listed in another spelling.
  std::string owner = dos.listings.alias_owner(key);
  std::string bound(dos.names.last_reached.find(key));
  if (bound.empty()) bound = owner;
  if (bound.empty()) bound = dos.listings.listed_spelling(key);
  // The bound host name only where it will be listed under this DOS name again: under its
  // own name, or under an alias that is its own in this run (a case twin listed under an
  // alias would come back under its own name).
  if (!bound.empty()) {
    FcbName natural;
    bool same = natural_fcb(bound, natural) ? natural == key : owner.empty() || owner == bound;
    if (same) candidates.push_back(bound);
  }
  std::string literal;
  if (cp932_to_host(name, literal)) candidates.push_back(literal);
  for (const std::string& c : candidates) {
    struct stat st {};
    if (lstat(host_join(path.host_parent, c).c_str(), &st) != 0 && errno == ENOENT) {
      host_name = c;
      return OK;
    }
  }
  return ERROR_ACCESS_DENIED;
}

bool dos_components_of(Dos& dos, int drive, const std::string& host_path,
                       std::vector<std::string>& parts) {
  parts.clear();
  const std::string& root = dos.drives[drive].host_root;
  if (root.empty() || host_path.empty() || host_path[0] != '/') return false;
  std::string rest;
  if (root == "/") {
    rest = host_path.substr(1);
  } else if (host_path == root) {
    return true;
  } else if (host_path.compare(0, root.size(), root) == 0 && host_path[root.size()] == '/') {
    rest = host_path.substr(root.size() + 1);
  } else {
    return false;
  }
  std::string host_dir = root;
  struct stat dir_st {};
  if (stat_directory(host_dir, dir_st) != OK) return false;
  size_t start = 0;
  while (start < rest.size()) {
    size_t slash = rest.find('/', start);
    std::string name =
        rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? rest.size() : slash + 1;
    if (name.empty()) continue;
    if (name == "." || name == "..") return false;
    if (start >= rest.size()) {
      // The last component may be a file, and is looked up in a reading that is up to date.
      int error = 0;
      auto listing = dos.listings.get(host_dir, dir_st, error);
      const ListedEntry* entry = listing ? listing->find_host(name) : nullptr;
      if (!entry) return false;
      parts.push_back(listing->dos_name_of(*entry));
      return true;
    }
    std::string next, dos_name;
    struct stat next_st {};
    if (step_down(
            dos, host_dir, dir_st, [&name](const DirListing& l) { return l.find_host(name); }, next,
            dos_name, next_st) != OK)
      return false;
    parts.push_back(std::move(dos_name));
    host_dir = std::move(next);
    dir_st = next_st;
  }
  return true;
}

int drive_reaching(Dos& dos, const std::string& host_path, size_t max_length,
                   std::vector<std::string>& parts) {
  int best = -1;
  parts.clear();
  for (int d = 0; d < DRIVE_LETTERS; ++d) {
    std::vector<std::string> candidate;
    if (!dos.drives[d].mounted || !dos_components_of(dos, d, host_path, candidate)) continue;
    if (joined_dos_length(candidate) > max_length) continue;
    bool local = dos.drives[d].kind == MountKind::LOCAL;
    bool best_local = best >= 0 && dos.drives[best].kind == MountKind::LOCAL;
    if (best < 0 || (local && !best_local) ||
        (local == best_local && candidate.size() < parts.size())) {
      best = d;
      parts = std::move(candidate);
    }
  }
  if (best < 0) parts.clear();
  return best;
}

}  // namespace dos
