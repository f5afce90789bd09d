// One reading of a host directory: its entries (sorted by host name, "." and ".." left
// out) with the DOS name of each, and a table from DOS name to entry. Each directory keeps
// its last reading for the whole run: it is reused while the directory has not changed, so
// the searches of one listing share a single pass over the host, and a new reading gives
// every entry that is still there the DOS name it had.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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

// An entry made through DOS under a DOS name since the directory was last read.
struct MadeName {
  std::string host_name;
  std::string dos_name;  // dos_key form
};

// What a directory gave before a new reading of it: its last reading and the names made in
// it since, the newest last.
struct PriorNames {
  const DirListing* reading = nullptr;
  std::vector<MadeName> made;
};

// Gives every host name (sorted, distinct) its DOS name. A host name that had a DOS name in
// this directory keeps it, so that a name once shown goes on reaching its entry although a
// newcomer would claim it. The others: a valid 8.3 name keeps it (the first of several case
// twins in byte order); the rest get aliases, the lowest free numeric tail of their basis in
// host-name order, so that the same directory always gives the same aliases, passing over a
// tail only where this run gave that alias to another host name. Records what it gives in
// names.
std::vector<ListedEntry> assign_dos_names(const std::vector<std::string>& host_names,
                                          const PriorNames& prior, NameBindings& names);

// The readings of every directory met in the run, by the directory's identity.
class ListingCache {
 public:
  // The listing of host_dir; nullptr with error set to the host errno when it cannot be read.
  std::shared_ptr<const DirListing> get(const std::string& host_dir, NameBindings& names,
                                        int& error);
  // The directory changed through DOS (or may have): it is read again before its next use.
  void changed(const std::string& host_dir);
  // An entry was made in host_dir under dos_name (dos_key form); the next reading gives it
  // that name.
  void made(const std::string& host_dir, const std::string& host_name, const std::string& dos_name);
  // Anything may have changed (a child program ran): every directory is read again.
  void all_changed();

 private:
  struct Directory {
    std::shared_ptr<const DirListing> reading;
    std::vector<MadeName> made;
    bool stale = false;
  };
  std::map<std::pair<dev_t, ino_t>, Directory> directories_;
};

}  // namespace dos
