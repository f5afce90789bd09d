// One reading of a host directory: its entries (sorted by host name, "." and ".." left
// out) with the DOS name of each, and a table from DOS name to entry. Readings are cached
// per directory and reused while the directory has not changed, so the searches of one
// listing share a single pass over the host directory.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos/name_bindings.h"
#include "platform/dos/short_names.h"

namespace dos {

struct ListedEntry {
  std::string host_name;
  std::string dos_name;  // "NAME.EXT", CP932, upper case, as a search returns it
  FcbName fcb{};
};

struct DirListing {
  std::string host_dir;
  std::vector<ListedEntry> entries;
  std::unordered_map<std::string, uint32_t> by_key;  // dos_key of the DOS name -> index
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  int64_t read_at_ns = 0;

  const ListedEntry* find(const std::string& key) const {
    auto it = by_key.find(key);
    return it == by_key.end() ? nullptr : &entries[it->second];
  }
};

// Gives every host name (sorted, distinct) its DOS name: a valid 8.3 name keeps it (the
// first of several case twins in byte order keeps it); the others get aliases, reusing the
// alias a host name already has in this run, else the lowest free numeric tail of its
// basis, counted in host-name order so that the same directory always gives the same
// aliases. Records what it gives in names.
std::vector<ListedEntry> assign_dos_names(const std::vector<std::string>& host_names,
                                          NameBindings& names);

// The readings of the directories used most recently.
class ListingCache {
 public:
  // The listing of host_dir; nullptr with error set to the host errno when it cannot be read.
  std::shared_ptr<const DirListing> get(const std::string& host_dir, NameBindings& names,
                                        int& error);
  // Drops the reading of one directory (after a change made through DOS).
  void forget(const std::string& host_dir);
  void clear();

 private:
  std::list<std::shared_ptr<const DirListing>> recent_;  // most recent first
  size_t total_entries_ = 0;
};

}  // namespace dos
