// Reading host directories into DOS names, and keeping the last reading of each directory.
// A reading is trusted again only when the directory's identity and modification time are
// unchanged and that time lies clearly before the reading began, since file-system clocks
// are coarse and a change in the same tick would otherwise go unseen.
#include "platform/dos/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_set>

#include "platform/dos/cp932.h"

namespace dos {
namespace {

constexpr int64_t CLOCK_SLACK_NS = 50'000'000;

int64_t ns_of(const timespec& t) {
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return ns_of(t);
}

bool still_valid(const DirListing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && ns_of(l.mtime) == ns_of(st.st_mtim) &&
         ns_of(st.st_mtim) + CLOCK_SLACK_NS < l.read_at_ns;
}

}  // namespace

std::vector<ListedEntry> assign_dos_names(const std::vector<std::string>& host_names,
                                          const PriorNames& prior, NameBindings& names) {
  const size_t count = host_names.size();
  std::vector<ListedEntry> out(count);
  std::vector<bool> named(count, false);
  std::vector<std::optional<std::string>> natural(count);
  std::unordered_set<std::string> taken;
  taken.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out[i].host_name = host_names[i];
    natural[i] = natural_short_name(host_names[i]);
  }

  // Gives entry i the DOS name unless this directory or, for an alias, this run already
  // gave it to another host name.
  auto give = [&](size_t i, const std::string& dos_name) {
    std::string key = dos_key(dos_name);
    bool own = natural[i] && dos_key(*natural[i]) == key;
    if (!own) {
      std::string owner = names.owner_of(key);
      if (!owner.empty() && owner != host_names[i]) return false;
    }
    if (!taken.insert(key).second) return false;
    if (own && host_names[i] != *natural[i]) names.listed_spelling[key] = host_names[i];
    if (!own) names.alias_owner.emplace(key, host_names[i]);
    out[i].dos_name = dos_name;
    named[i] = true;
    return true;
  };
  auto index_of = [&](const std::string& host_name) -> std::optional<size_t> {
    auto it = std::lower_bound(host_names.begin(), host_names.end(), host_name);
    if (it == host_names.end() || *it != host_name) return std::nullopt;
    return static_cast<size_t>(it - host_names.begin());
  };

  // What this directory gave before stays: names made in it (the newest first), then the
  // names of its last reading.
  for (auto m = prior.made.rbegin(); m != prior.made.rend(); ++m) {
    std::optional<size_t> i = index_of(m->host_name);
    if (i && !named[*i]) give(*i, m->dos_name);
  }
  if (prior.reading) {
    const std::vector<ListedEntry>& before = prior.reading->entries;
    for (size_t i = 0, j = 0; i < count && j < before.size();) {
      int order = host_names[i].compare(before[j].host_name);
      if (order == 0 && !named[i]) give(i, before[j].dos_name);
      if (order <= 0) ++i;
      if (order >= 0) ++j;
    }
  }
  // Own names next: they are what the host shows, aliases keep out of their way.
  for (size_t i = 0; i < count; ++i) {
    if (!named[i] && natural[i]) give(i, *natural[i]);  // a later case twin needs an alias
  }
  // New aliases, numbered in host-name order. Names whose aliases share everything but the
  // number (the same cut primary, the same tail length, the same extension) share one counter,
  // so that many similar names cost one pass rather than a walk over every taken number.
  std::unordered_map<std::string, unsigned> next_tail;
  for (size_t i = 0; i < count; ++i) {
    if (named[i]) continue;
    AliasBasis basis = alias_basis(host_names[i]);
    for (unsigned digits = 1, low = 1, high = 9; !named[i] && digits <= 6;
         ++digits, low *= 10, high = high * 10 + 9) {
      std::string counter_key = alias_name(basis, low) + "/" + std::to_string(digits);
      unsigned& n = next_tail.try_emplace(counter_key, low).first->second;
      for (; n <= high && !named[i]; ++n) give(i, alias_name(basis, n));
    }
  }
  for (ListedEntry& e : out) e.fcb = fcb_form(e.dos_name);
  return out;
}

std::shared_ptr<const DirListing> ListingCache::get(const std::string& host_dir,
                                                    NameBindings& names, int& error) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) {
    error = errno;
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  Directory& directory = directories_[{st.st_dev, st.st_ino}];
  if (directory.reading && !directory.stale && still_valid(*directory.reading, st))
    return directory.reading;

  auto listing = std::make_shared<DirListing>();
  listing->dev = st.st_dev;
  listing->ino = st.st_ino;
  listing->mtime = st.st_mtim;
  listing->read_at_ns = now_ns();
  DIR* dir = opendir(host_dir.c_str());
  if (!dir) {
    error = errno;
    return nullptr;
  }
  std::vector<std::string> host_names;
  errno = 0;
  while (dirent* d = readdir(dir)) {
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    host_names.emplace_back(name);
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    error = read_error;
    return nullptr;
  }
  std::sort(host_names.begin(), host_names.end());
  PriorNames prior{directory.reading.get(), std::move(directory.made)};
  listing->entries = assign_dos_names(host_names, prior, names);
  listing->by_key.reserve(listing->entries.size());
  for (uint32_t i = 0; i < listing->entries.size(); ++i)
    listing->by_key.emplace(dos_key(listing->entries[i].dos_name), i);

  directory.reading = listing;
  directory.made.clear();
  directory.stale = false;
  error = 0;
  return listing;
}

void ListingCache::changed(const std::string& host_dir) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return;
  auto it = directories_.find({st.st_dev, st.st_ino});
  if (it != directories_.end()) it->second.stale = true;
}

void ListingCache::made(const std::string& host_dir, const std::string& host_name,
                        const std::string& dos_name) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return;
  Directory& directory = directories_[{st.st_dev, st.st_ino}];
  directory.made.push_back({host_name, dos_name});
  directory.stale = true;
}

void ListingCache::all_changed() {
  for (auto& [id, directory] : directories_) directory.stale = true;
}

}  // namespace dos
