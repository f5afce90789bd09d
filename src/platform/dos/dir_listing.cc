// Reading host directories into DOS names, and keeping the readings while they are valid.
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

constexpr size_t CACHE_DIRECTORIES = 32;
constexpr size_t CACHE_ENTRIES = 400'000;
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
                                          NameBindings& names) {
  std::vector<ListedEntry> out(host_names.size());
  std::vector<bool> named(host_names.size(), false);
  std::unordered_set<std::string> taken;
  taken.reserve(host_names.size() * 2);

  // Own names first: they are what the host shows, aliases keep out of their way.
  for (size_t i = 0; i < host_names.size(); ++i) {
    out[i].host_name = host_names[i];
    std::optional<std::string> natural = natural_short_name(host_names[i]);
    if (!natural) continue;
    std::string key = dos_key(*natural);
    if (!taken.insert(key).second) continue;  // a case twin that sorts later needs an alias
    out[i].dos_name = *natural;
    named[i] = true;
    if (host_names[i] != *natural) names.listed_spelling[key] = host_names[i];
  }
  // Aliases given earlier in the run stay with their host names.
  for (size_t i = 0; i < host_names.size(); ++i) {
    if (named[i]) continue;
    auto it = names.preferred_alias.find(host_names[i]);
    if (it == names.preferred_alias.end()) continue;
    if (!taken.insert(dos_key(it->second)).second) continue;
    out[i].dos_name = it->second;
    named[i] = true;
  }
  // New aliases, numbered in host-name order. Names whose aliases share everything but the
  // number (the same cut primary, the same tail length, the same extension) share one counter,
  // so that many similar names cost one pass rather than a walk over every taken number.
  std::unordered_map<std::string, unsigned> next_tail;
  for (size_t i = 0; i < host_names.size(); ++i) {
    if (named[i]) continue;
    AliasBasis basis = alias_basis(host_names[i]);
    for (unsigned digits = 1, low = 1, high = 9; !named[i] && digits <= 6;
         ++digits, low *= 10, high = high * 10 + 9) {
      std::string counter_key = alias_name(basis, low) + "/" + std::to_string(digits);
      unsigned& n = next_tail.try_emplace(counter_key, low).first->second;
      for (; n <= high; ++n) {
        std::string candidate = alias_name(basis, n);
        std::string key = dos_key(candidate);
        if (taken.count(key)) continue;
        auto owner = names.alias_owner.find(key);
        if (owner != names.alias_owner.end() && owner->second != host_names[i]) continue;
        taken.insert(key);
        names.alias_owner.emplace(key, host_names[i]);
        names.preferred_alias.emplace(host_names[i], candidate);
        out[i].dos_name = candidate;
        named[i] = true;
        ++n;
        break;
      }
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
    forget(host_dir);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    if ((*it)->host_dir != host_dir) continue;
    if (still_valid(**it, st)) {
      recent_.splice(recent_.begin(), recent_, it);
      return recent_.front();
    }
    total_entries_ -= (*it)->entries.size();
    recent_.erase(it);
    break;
  }

  auto listing = std::make_shared<DirListing>();
  listing->host_dir = host_dir;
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
  listing->entries = assign_dos_names(host_names, names);
  listing->by_key.reserve(listing->entries.size());
  for (uint32_t i = 0; i < listing->entries.size(); ++i)
    listing->by_key.emplace(dos_key(listing->entries[i].dos_name), i);

  total_entries_ += listing->entries.size();
  recent_.push_front(listing);
  while (recent_.size() > 1 &&
         (recent_.size() > CACHE_DIRECTORIES || total_entries_ > CACHE_ENTRIES)) {
    total_entries_ -= recent_.back()->entries.size();
    recent_.pop_back();
  }
  error = 0;
  return listing;
}

void ListingCache::forget(const std::string& host_dir) {
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    if ((*it)->host_dir == host_dir) {
      total_entries_ -= (*it)->entries.size();
      recent_.erase(it);
      return;
    }
  }
}

void ListingCache::clear() {
  recent_.clear();
  total_entries_ = 0;
}

}  // namespace dos
