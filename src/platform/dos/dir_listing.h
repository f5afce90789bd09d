// One reading of a host directory: its entries in host-name order ("." and ".." left out),
// each with its host name, the entry type the host gave while reading, and its DOS name,
// found by DOS name through an index. Each directory keeps its last reading for the whole
// run: it is reused while the directory has not changed, so the searches of one listing
// share a single pass over the host, and a new reading gives every entry that is still
// there the DOS name it had.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos_name_map.h"
#include "platform/dos/fcb_index.h"
#include "platform/dos/short_names.h"

namespace dos {

struct ListedEntry {
  uint32_t name_at = 0;  // where the host name starts in the reading's name arena
  uint8_t type = 0;      // d_type from the host (DT_UNKNOWN when it did not say)
  FcbName fcb{};         // the DOS name as a search returns it, in the 11-byte form
};

class DirListing {
 public:
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  timespec mtime{};
  timespec ctime{};
  int64_t read_at_ns = 0;
  uint64_t sequence = 0;  // readings of one run are numbered in the order they were made

  const std::vector<ListedEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  // The host name of an entry, NUL-terminated in the arena.
  const char* host_name_of(const ListedEntry& e) const { return names_.data() + e.name_at; }
  std::string dos_name_of(const ListedEntry& e) const { return name_of_fcb(e.fcb.data()); }
  // The entry whose DOS name has this 11-byte form (upper case), nullptr when none.
  const ListedEntry* find(const FcbName& key) const;
  // The entry of a host name, nullptr when none.
  const ListedEntry* find_host(std::string_view host_name) const;

 private:
  friend class ListingReader;
  std::string names_;  // every host name, each followed by a NUL
  std::vector<ListedEntry> entries_;
  FcbIndex index_;  // entry numbers by DOS name
};

// The 11-byte lookup form of a DOS name as a path gives it ("name.ext", any case).
FcbName key_of(std::string_view dos_name);

// An entry made through DOS under a DOS name since the directory was last read.
struct MadeName {
  std::string host_name;
  FcbName dos_name{};
};

// What a directory gave before a new reading of it: its last reading and the names made in
// it since, the newest last.
struct PriorNames {
  const DirListing* reading = nullptr;
  std::vector<MadeName> made;
  uint32_t directory = 0;  // the number the cache gave the directory
};

// The readings of every directory met in the run, by the directory's identity, and with
// them which host name each alias was given to: an alias never names two host names in one
// run. Every alias given is noted with the directory that gave it first, whose reading names
// its host name, so that one lookup answers; the aliases of entries gone from their directory
// are kept apart with their host names.
class ListingCache {
 public:
  // The listing of host_dir; nullptr with error set to the host errno when it cannot be read.
  std::shared_ptr<const DirListing> get(const std::string& host_dir, int& error);
  // The same for a directory the caller has just taken the stat st of.
  std::shared_ptr<const DirListing> get(const std::string& host_dir, const struct stat& st,
                                        int& error);
  // The last reading of the directory st describes, however its entries changed on the host
  // since, as long as its mode is the same and nothing was changed in it through DOS; nullptr
  // when there is none. An entry it holds that is still there has the DOS name a new reading
  // would give it, so a walk down a path can find its way through a busy directory (/tmp)
  // without reading it at every step.
  const DirListing* last_reading(const struct stat& st) const;
  // The directory changed through DOS (or may have): it is read again before its next use.
  void changed(const std::string& host_dir);
  // An entry was made in host_dir under a DOS name; the next reading gives it that name.
  void made(const std::string& host_dir, const std::string& host_name, const FcbName& dos_name);
  // Anything may have changed (a child program ran): every directory is read again.
  void all_changed();
  // The host name most recently listed under key with its own name spelled otherwise
  // (Makefile for MAKEFILE), "" when none.
  std::string listed_spelling(const FcbName& key) const;
  // The host name this run gave the alias key to, "" when none.
  std::string alias_owner(const FcbName& key) const;

 private:
  friend class ListingReader;
  struct Directory {
    std::shared_ptr<const DirListing> reading;
    std::vector<MadeName> made;
    bool stale = false;
    uint32_t number = 0;  // its place in by_number_
  };
  // An alias and the number of the directory that gave it first.
  struct AliasHome {
    FcbName alias;
    uint32_t directory;
  };

  Directory& directory_of(const struct stat& st);
  // The host name the run gave the alias key to, "" when none; valid until the next reading.
  std::string_view owner_of(const FcbName& key) const;
  // Notes that the directory numbered directory gave the alias key, unless one did before.
  void note_alias(const FcbName& key, uint32_t directory);
  // Room for more aliases, made at once (at least doubling), so that a large directory's
  // naming never holds two copies of the table while it grows.
  void reserve_aliases(size_t more);
  // Keeps the aliases of entries of before that after no longer holds.
  void keep_gone_aliases(const DirListing& before, const DirListing& after);

  std::map<std::pair<dev_t, ino_t>, Directory> directories_;
  std::vector<Directory*> by_number_;  // the map's nodes stay where they are
  uint64_t readings_ = 0;
  std::vector<AliasHome> alias_homes_;
  FcbIndex alias_index_;    // alias -> its place in alias_homes_
  DosNameMap gone_owners_;  // alias -> host name, for entries no longer in their directory
};

}  // namespace dos
