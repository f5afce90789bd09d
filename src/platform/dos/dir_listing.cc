// Reading host directories into DOS names, and keeping the last reading of each directory.
// A reading is one pass of readdir: the names go into one arena and the entries, sorted by
// host name, point into it; nothing is asked of the host per entry. It is trusted again
// only when the directory's identity and its modification and change times are unchanged
// and the change time lies clearly before the reading began, since file-system clocks are
// coarse and a change in the same tick would otherwise go unseen.
#include "platform/dos/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>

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

// The change time goes with the modification time, and also moves when the directory's mode
// does: a directory that can no longer be read is not listed from an old reading.
bool still_valid(const DirListing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && ns_of(l.mtime) == ns_of(st.st_mtim) &&
         ns_of(l.ctime) == ns_of(st.st_ctim) && ns_of(st.st_ctim) + CLOCK_SLACK_NS < l.read_at_ns;
}

// What the numbering of one kind of alias goes on from: what its aliases share besides the
// tail, and the number of digits.
using CounterKey = std::array<uint8_t, sizeof(FcbName) + 1>;
struct CounterHash {
  size_t operator()(const CounterKey& k) const {
    uint64_t a = 0, b = 0;
    std::memcpy(&a, k.data(), 8);
    std::memcpy(&b, k.data() + 8, 4);
    uint64_t h = (a ^ (b << 32 | b >> 32)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace

// Fills and names readings; the one place that writes a DirListing.
class ListingReader {
 public:
  // Reads host_dir into l: names and entry types in host-name order. 0 or the host errno.
  static int read(const std::string& host_dir, DirListing& l);
  // Gives every entry its DOS name and builds the index.
  static void name(DirListing& l, const PriorNames& prior, ListingCache& cache);
};

int ListingReader::read(const std::string& host_dir, DirListing& l) {
  DIR* dir = opendir(host_dir.c_str());
  if (!dir) return errno;
  errno = 0;
  while (dirent* d = readdir(dir)) {
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    ListedEntry e;
    e.name_at = static_cast<uint32_t>(l.names_.size());
    e.type = d->d_type;
    l.names_.append(name, std::strlen(name) + 1);
    l.entries_.push_back(e);
  }
  int error = errno;
  closedir(dir);
  if (error != 0) return error;
  // Sorting compares the first eight bytes of each name, kept for the while in the DOS-name
  // field that is still empty, before it compares whole names in the arena.
  const char* names = l.names_.data();
  for (ListedEntry& e : l.entries_) {
    uint64_t prefix = 0;
    for (size_t k = 0; k < 8 && names[e.name_at + k] != '\0'; ++k)
      prefix |= uint64_t(static_cast<uint8_t>(names[e.name_at + k])) << (56 - 8 * k);
    std::memcpy(e.fcb.data(), &prefix, sizeof prefix);
  }
  std::sort(l.entries_.begin(), l.entries_.end(),
            [names](const ListedEntry& a, const ListedEntry& b) {
              uint64_t pa, pb;
              std::memcpy(&pa, a.fcb.data(), sizeof pa);
              std::memcpy(&pb, b.fcb.data(), sizeof pb);
              if (pa != pb) return pa < pb;
              return std::strcmp(names + a.name_at, names + b.name_at) < 0;
            });
  l.names_.shrink_to_fit();
  l.entries_.shrink_to_fit();
  return 0;
}

void ListingReader::name(DirListing& l, const PriorNames& prior, ListingCache& cache) {
  std::vector<ListedEntry>& entries = l.entries_;
  const size_t count = entries.size();
  std::vector<bool> named(count, false);
  auto key_of = [&entries](uint32_t i) { return entries[i].fcb.data(); };
  l.index_.reserve(count, key_of);
  auto host_of = [&l, &entries](size_t i) { return std::string_view(l.host_name_of(entries[i])); };

  // Gives entry i the DOS name unless this directory or, for an alias (not own), this run
  // already gave it to another host name.
  auto give = [&](size_t i, const FcbName& dos_name, bool own) {
    if (l.index_.find(dos_name.data(), key_of) != FcbIndex::NONE) return false;
    if (!own) {
      const std::string_view owner = cache.owner_of(dos_name);
      if (!owner.empty() && owner != host_of(i)) return false;
      if (owner.empty()) cache.note_alias(dos_name, prior.directory);
    }
    entries[i].fcb = dos_name;
    l.index_.insert(static_cast<uint32_t>(i), key_of);
    named[i] = true;
    return true;
  };
  auto is_own = [&](size_t i, const FcbName& dos_name) {
    FcbName natural;
    return natural_fcb(host_of(i), natural) && natural == dos_name;
  };

  // Room for every alias this reading may give (each entry at most one), before any is given.
  cache.reserve_aliases(count);
  // What this directory gave before stays: names made in it (the newest first), then the
  // names of its last reading.
  for (auto m = prior.made.rbegin(); m != prior.made.rend(); ++m) {
    const ListedEntry* e = l.find_host(m->host_name);
    if (!e) continue;
    size_t i = static_cast<size_t>(e - entries.data());
    if (!named[i]) give(i, m->dos_name, is_own(i, m->dos_name));
  }
  if (prior.reading) {
    const DirListing& before = *prior.reading;
    const std::vector<ListedEntry>& old = before.entries();
    for (size_t i = 0, j = 0; i < count && j < old.size();) {
      int order = std::strcmp(l.host_name_of(entries[i]), before.host_name_of(old[j]));
      if (order == 0 && !named[i]) give(i, old[j].fcb, is_own(i, old[j].fcb));
      if (order <= 0) ++i;
      if (order >= 0) ++j;
    }
  }
  // Own names next: they are what the host shows, aliases keep out of their way.
  for (size_t i = 0; i < count; ++i) {
    FcbName natural;
    if (!named[i] && natural_fcb(host_of(i), natural)) give(i, natural, true);
  }
  // New aliases, numbered in host-name order (a case twin that sorts later gets one too).
  // Names whose aliases share everything but the number (the same cut primary, the same tail
  // length, the same extension) share one counter, so that many similar names cost one pass
  // rather than a walk over every taken number.
  std::unordered_map<CounterKey, unsigned, CounterHash> next_tail;
  // Names in host-name order mostly share the counters of the name before.
  std::array<CounterKey, 7> last_key{};
  std::array<unsigned*, 7> last_counter{};
  for (size_t i = 0; i < count; ++i) {
    if (named[i]) continue;
    AliasForms forms(alias_basis(host_of(i)));
    for (unsigned digits = 1, low = 1, high = 9; !named[i] && digits <= 6;
         ++digits, low *= 10, high = high * 10 + 9) {
      CounterKey counter{};
      FcbName common = forms.without_tail(digits + 1);
      std::copy(common.begin(), common.end(), counter.begin());
      counter.back() = static_cast<uint8_t>(digits);
      if (!last_counter[digits] || counter != last_key[digits]) {
        last_key[digits] = counter;
        last_counter[digits] = &next_tail.try_emplace(counter, low).first->second;
      }
      unsigned& n = *last_counter[digits];
      for (; n <= high && !named[i]; ++n) give(i, forms.with_tail(n), false);
    }
  }
}

const ListedEntry* DirListing::find(const FcbName& key) const {
  uint32_t i = index_.find(key.data(), [this](uint32_t v) { return entries_[v].fcb.data(); });
  return i == FcbIndex::NONE ? nullptr : &entries_[i];
}

const ListedEntry* DirListing::find_host(std::string_view host_name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), host_name,
                             [this](const ListedEntry& e, std::string_view name) {
                               return std::string_view(host_name_of(e)) < name;
                             });
  if (it == entries_.end() || std::string_view(host_name_of(*it)) != host_name) return nullptr;
  return &*it;
}

FcbName key_of(std::string_view dos_name) {
  return fcb_form(dos_key(dos_name));
}

std::shared_ptr<const DirListing> ListingCache::get(const std::string& host_dir, int& error) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) {
    error = errno;
    return nullptr;
  }
  return get(host_dir, st, error);
}

const DirListing* ListingCache::last_reading(const struct stat& st) const {
  auto it = directories_.find({st.st_dev, st.st_ino});
  if (it == directories_.end() || it->second.stale || !it->second.reading) return nullptr;
  const DirListing& l = *it->second.reading;
  return l.mode == st.st_mode ? &l : nullptr;
}

std::shared_ptr<const DirListing> ListingCache::get(const std::string& host_dir,
                                                    const struct stat& st, int& error) {
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  Directory& directory = directory_of(st);
  if (directory.reading && !directory.stale && still_valid(*directory.reading, st))
    return directory.reading;

  auto listing = std::make_shared<DirListing>();
  listing->dev = st.st_dev;
  listing->ino = st.st_ino;
  listing->mode = st.st_mode;
  listing->mtime = st.st_mtim;
  listing->ctime = st.st_ctim;
  listing->read_at_ns = now_ns();
  if (int e = ListingReader::read(host_dir, *listing)) {
    error = e;
    return nullptr;
  }
  PriorNames prior{directory.reading.get(), std::move(directory.made), directory.number};
  ListingReader::name(*listing, prior, *this);
  if (prior.reading) keep_gone_aliases(*prior.reading, *listing);
  listing->sequence = ++readings_;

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
                        const FcbName& dos_name) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return;
  Directory& directory = directory_of(st);
  directory.made.push_back({host_name, dos_name});
  directory.stale = true;
}

void ListingCache::all_changed() {
  for (auto& [id, directory] : directories_) directory.stale = true;
}

ListingCache::Directory& ListingCache::directory_of(const struct stat& st) {
  auto [it, added] = directories_.try_emplace({st.st_dev, st.st_ino});
  if (added) {
    it->second.number = static_cast<uint32_t>(by_number_.size());
    by_number_.push_back(&it->second);
  }
  return it->second;
}

namespace {

// True when the entry's DOS name is an alias, not the host name's own.
bool is_alias(const DirListing& l, const ListedEntry& e) {
  FcbName natural;
  return !natural_fcb(l.host_name_of(e), natural) || natural != e.fcb;
}

}  // namespace

std::string_view ListingCache::owner_of(const FcbName& key) const {
  const uint32_t at =
      alias_index_.find(key.data(), [this](uint32_t i) { return alias_homes_[i].alias.data(); });
  if (at == FcbIndex::NONE) return {};
  // The directory that gave it holds it still, or it is among the aliases of entries gone.
  if (const DirListing* l = by_number_[alias_homes_[at].directory]->reading.get()) {
    const ListedEntry* e = l->find(key);
    if (e && is_alias(*l, *e)) return l->host_name_of(*e);
  }
  return gone_owners_.find(key);
}

void ListingCache::reserve_aliases(size_t more) {
  const size_t needed = alias_homes_.size() + more;
  if (needed > alias_homes_.capacity())
    alias_homes_.reserve(std::max(needed, 2 * alias_homes_.capacity()));
  alias_index_.reserve(needed, [this](uint32_t i) { return alias_homes_[i].alias.data(); });
}

void ListingCache::note_alias(const FcbName& key, uint32_t directory) {
  auto key_of = [this](uint32_t i) { return alias_homes_[i].alias.data(); };
  alias_homes_.push_back({key, directory});
  const uint32_t added = static_cast<uint32_t>(alias_homes_.size() - 1);
  if (alias_index_.insert(added, key_of) != added) alias_homes_.pop_back();
}

void ListingCache::keep_gone_aliases(const DirListing& before, const DirListing& after) {
  const std::vector<ListedEntry>& old = before.entries();
  const std::vector<ListedEntry>& now = after.entries();
  for (size_t i = 0, j = 0; i < old.size();) {
    int order =
        j < now.size() ? std::strcmp(before.host_name_of(old[i]), after.host_name_of(now[j])) : -1;
    if (order < 0 && is_alias(before, old[i]))
      gone_owners_.insert(old[i].fcb, before.host_name_of(old[i]));
    if (order <= 0) ++i;
    if (order >= 0) ++j;
  }
}

std::string ListingCache::alias_owner(const FcbName& key) const {
  return std::string(owner_of(key));
}

std::string ListingCache::listed_spelling(const FcbName& key) const {
  std::string found;
  uint64_t newest = 0;
  for (const auto& [id, directory] : directories_) {
    const DirListing* l = directory.reading.get();
    if (!l || l->sequence < newest) continue;
    const ListedEntry* e = l->find(key);
    if (!e) continue;
    std::string_view host = l->host_name_of(*e);
    FcbName natural;
    if (!natural_fcb(host, natural) || natural != key || host == l->dos_name_of(*e)) continue;
    found = host;
    newest = l->sequence;
  }
  return found;
}

}  // namespace dos
