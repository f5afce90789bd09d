// Reading a directory into the entry store. Each search runs through the DOS layer into a
// vector of 22-byte records in search order; the store keeps at most ENTRY_CAPACITY entries,
// each name in its own 16-byte DOS memory block.
#include "listing/directory_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "core/dos_resources.h"
#include "listing/entry_names.h"
#include "listing/path_scan.h"
#include "platform/dos/dos.h"

namespace kavri {

namespace {

// A directory of up to 79 characters, its backslash and a pattern of up to 12: every directory
// the program can write as a full path can be searched.
constexpr size_t SEARCH_TEXT_MAX = 79 + 1 + 12;
constexpr uint16_t SEARCH_ALL = 0x37;  // read-only, hidden, system, directory, archive

// "ファイルが見つかりません。"
constexpr const char* NOT_FOUND_MESSAGE =
    "\a\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9"
    "\x82\xf1\x81\x42";
// "選択できる最大数 %d を越えています。"
constexpr const char* CAPACITY_MESSAGE =
    "\a\x91\x49\x91\xf0\x82\xc5\x82\xab\x82\xe9\x8d\xc5\x91\xe5\x90\x94 %d \x82\xf0\x89\x7a\x82"
    "\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";

std::string record_name_text(const FindRecord& r) {
  const char* name = dos::record_name(r.data());
  return std::string(name, strnlen(name, 13));
}

// The search behind list_directory; keeps at most max_kept records, so that the file pass
// of a huge directory stops once the store could take no more. The file pass gives a mask
// without the directory bit, so that the directories, which the directory pass looked up,
// are not looked up on the host a second time.
SearchResult search_directory(Program& p, const std::string& directory, RecordFilter filter,
                              RecordComparator comparator, const std::string& pattern,
                              std::vector<FindRecord>& records, size_t max_kept,
                              uint16_t mask = SEARCH_ALL) {
  records.clear();
  if (directory.empty()) return SearchResult::NOT_FOUND;
  std::string search = directory;
  const char last = last_single_byte(search);
  if (last != '\\' && last != '/' && last != ':') search += '\\';
  search += pattern;
  // A search text too long for its buffer is refused, not cut short: a cut one would search
  // some other directory.
  if (search.size() > SEARCH_TEXT_MAX) return SearchResult::NOT_FOUND;

  // The search block and a status byte after it, on the small heap.
  HeapBlock memory(p.dos, dos::SEARCH_BLOCK_SIZE + 1);
  if (!memory) return SearchResult::NOT_FOUND;
  std::memset(memory.get(), 0, dos::SEARCH_BLOCK_SIZE + 1);
  auto* block = memory.as<dos::SearchBlock>();
  uint8_t& status = memory.as<uint8_t>()[dos::SEARCH_BLOCK_SIZE];
  const SearchAreaScope area(p.dos, block);

  // The directory pass asks for directories alone, so that the DOS layer passes over the
  // files of a big directory without looking each one up on the host.
  const uint8_t required = filter == is_directory_record ? dos::ATTR_DIRECTORY : 0;
  const int first = dos::find_first_required(p.dos, search, mask, required);
  status = first == 0 ? 0 : 1;
  const bool found = status == 0;
  while (status == 0 && records.size() < max_kept) {
    FindRecord record;
    std::memcpy(record.data(), block->data() + dos::FIND_RECORD_OFFSET, dos::FIND_RECORD_SIZE);
    const int next = dos::find_next(p.dos);
    status = next == 0 ? 0 : 1;
    if (filter && !filter(record)) continue;
    records.push_back(record);
  }
  if (!found) return SearchResult::NOT_FOUND;
  if (comparator) {
    std::sort(
        records.begin(), records.end(),
        [comparator](const FindRecord& a, const FindRecord& b) { return comparator(a, b) < 0; });
  }
  return records.empty() ? SearchResult::NONE_KEPT : SearchResult::FOUND;
}

// Adds entries to the store until it is full or a name block cannot be had; each of those
// ends the reading with its message once.
class StoreFiller {
 public:
  explicit StoreFiller(Program& p) : p_(p) {}

  // False once reading has to stop.
  bool add(int16_t state, const FindRecord& r, const std::string& name) {
    if (stopped_) return false;
    const EntryFields fields{state, dos::record_attr(r.data()), dos::record_time(r.data()),
                             dos::record_date(r.data()), dos::record_size(r.data())};
    switch (p_.store.add(fields, name)) {
      case EntryStore::AddResult::ADDED:
        return true;
      case EntryStore::AddResult::FULL:
        show_capacity_exceeded(p_);
        break;
      case EntryStore::AddResult::NO_MEMORY:
        // Without its name an entry cannot be shown or acted on: keep what was read, say so.
        show_heap_failure(p_);
        break;
    }
    stopped_ = true;
    return false;
  }
  bool stopped() const { return stopped_; }
  int room() const { return ENTRY_CAPACITY - p_.store.count(); }

 private:
  Program& p_;
  bool stopped_ = false;
};

}  // namespace

bool is_directory_record(const FindRecord& record) {
  return (dos::record_attr(record.data()) & dos::ATTR_DIRECTORY) != 0;
}

bool is_file_record(const FindRecord& record) {
  return !is_directory_record(record);
}

int compare_record_names(const FindRecord& a, const FindRecord& b) {
  return std::strncmp(dos::record_name(a.data()), dos::record_name(b.data()), 13);
}

SearchResult list_directory(Program& p, const std::string& directory, RecordFilter filter,
                            RecordComparator comparator, const std::string& pattern,
                            std::vector<FindRecord>& records) {
  return search_directory(p, directory, filter, comparator, pattern, records,
                          std::numeric_limits<size_t>::max());
}

DirectoryReading read_directory(Program& p, const std::string& dir, std::string& listing_path) {
  EntryStore& store = p.store;
  std::string label;
  const bool remote = query_volume(p, dir, label) != DRIVE_LOCAL;
  store.set_volume_label(label);
  store.release();

  StoreFiller filler(p);
  std::vector<FindRecord> records;
  const bool searched = list_directory(p, dir, is_directory_record, nullptr, "*.*", records) !=
                        SearchResult::NOT_FOUND;

  // Below the root a local directory's search always gives "." and "..": a search that gives
  // nothing at all there means the directory is gone or cannot be read.
  bool way_up_only = false;
  if (dir.size() > 3) {
    auto parent = std::find_if(records.begin(), records.end(), [](const FindRecord& r) {
      return std::strcmp(dos::record_name(r.data()), "..") == 0;
    });
    if (parent != records.end()) {
      filler.add(ENTRY_DIR, *parent, fold_name_case(p, ".."));
    } else if (remote || !searched) {
      // A network drive gives no dot entries; a subdirectory that could not be searched at
      // all (gone, unreadable) still offers the way back up.
      FindRecord synthetic{};
      synthetic[0] = dos::ATTR_DIRECTORY;
      filler.add(ENTRY_DIR, synthetic, "..");
      way_up_only = !remote;
    }
  }
  for (const FindRecord& r : records) {
    const std::string name = record_name_text(r);
    if (name.empty() || name[0] == '.') continue;
    if (!filler.add(ENTRY_DIR, r, fold_name_case(p, name))) break;
  }

  const std::string pattern = split_path_pattern(listing_path);
  // One record beyond the room left tells that the capacity message is due.
  if (!filler.stopped()) {
    if (search_directory(p, dir, is_file_record, nullptr, pattern, records,
                         static_cast<size_t>(filler.room()) + 1,
                         SEARCH_ALL & ~dos::ATTR_DIRECTORY) == SearchResult::FOUND) {
      for (const FindRecord& r : records) {
        if (!filler.add(ENTRY_UNMARKED, r, pad_entry_name(p, record_name_text(r)))) break;
      }
    }
  }
  return {store.last_index(), !store.empty() && !(way_up_only && store.count() == 1)};
}

void release_entries(Program& p) {
  p.store.release();
}

std::string split_path_pattern(std::string& path) {
  const size_t cut = last_separator(path, true);
  if (cut == std::string::npos) return path.empty() ? "*.*" : path;
  std::string pattern = path.substr(cut + 1);
  path.resize(cut + 1);
  return pattern.empty() ? "*.*" : pattern;
}

DriveBehind drive_behind(Program& p, const std::string& path) {
  if (path.empty()) return {DRIVE_LOCAL, '@'};
  std::string probe_path = path;
  // A bare drive and colon means the current directory of that drive.
  if (probe_path.back() == ':') probe_path += '.';
  std::string true_name;
  if (dos::get_true_name(p.dos, probe_path, true_name) != dos::OK) true_name.clear();
  const char own = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const bool unc = true_name.size() >= 2 && true_name[0] == '\\' && true_name[1] == '\\';
  if (true_name.empty() || unc || true_name[0] == own) {
    return {unc ? DRIVE_NETWORK : DRIVE_LOCAL, own};
  }
  return {DRIVE_REDIRECTED, true_name[0]};
}

DriveKind query_volume(Program& p, const std::string& path, std::string& label) {
  label.clear();
  if (path.empty()) return DRIVE_LOCAL;
  const DriveBehind behind = drive_behind(p, path);

  dos::SearchBlock block{};
  const SearchAreaScope area(p.dos, &block);

  std::string label_search;
  if (behind.kind != DRIVE_REDIRECTED) {
    label_search = "A:\\*.*";
    label_search[0] = behind.letter;
  } else {
    // Another drive stands behind this letter: climb while the directory still has a "."
    // entry, so that the label search runs in the root of the letter the user named.
    std::string dir = path;
    for (;;) {
      const std::string probe = dir + (ends_with_separator(dir) ? "?" : "\\?");
      const bool has_dot = dos::find_first(p.dos, probe, dos::ATTR_DIRECTORY) == dos::OK &&
                           dos::record_name(block.data() + dos::FIND_RECORD_OFFSET)[0] == '.';
      if (!has_dot) break;
      std::string shorter = dir;
      if (ends_with_separator(shorter)) shorter.pop_back();
      const size_t cut = last_separator(shorter);
      if (cut == std::string::npos || cut == 0) break;
      shorter.resize(cut);
      if (shorter == dir) break;
      dir = shorter;
    }
    label_search = dir + (ends_with_separator(dir) ? "*.*" : "\\*.*");
  }

  if (dos::find_first(p.dos, label_search, dos::ATTR_VOLUME) == dos::OK) {
    const char* found = dos::record_name(block.data() + dos::FIND_RECORD_OFFSET);
    const size_t n = strnlen(found, 13);
    // A label longer than eight characters comes back with a dot after the eighth.
    for (size_t i = 0; i < n && label.size() < 11; ++i) {
      if (i == 8 && found[i] == '.') continue;
      label += found[i];
    }
  }
  return behind.kind;
}

void show_not_found(Program& p) {
  open_message_line(p);
  console_write(p, NOT_FOUND_MESSAGE);
}

void show_capacity_exceeded(Program& p) {
  open_message_line(p);
  char text[96];
  std::snprintf(text, sizeof text, CAPACITY_MESSAGE, ENTRY_CAPACITY);
  dos::write_text(p.dos, 1, text);
  wait_any_key(p);
  draw_guide_line(p);
}

}  // namespace kavri
