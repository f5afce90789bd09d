// Reading a directory into the entry store: "..", the subdirectories, then the files that
// match the pattern, at most ENTRY_CAPACITY entries; and the directory search beneath it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

namespace kavri {

enum DriveKind { DRIVE_LOCAL = 0, DRIVE_REDIRECTED = 1, DRIVE_NETWORK = 2 };

// A 22-byte FindRecord: attribute, time, date, size, name[13], as the search returns it.
using FindRecord = std::array<uint8_t, 22>;
using RecordFilter = bool (*)(const FindRecord&);
using RecordComparator = int (*)(const FindRecord&, const FindRecord&);

bool is_directory_record(const FindRecord& record);
bool is_file_record(const FindRecord& record);
int compare_record_names(const FindRecord& a, const FindRecord& b);

// What a directory search gave: records (FOUND, records holds them), entries that the filter
// all passed over (NONE_KEPT), or nothing (NOT_FOUND: no entry, an empty or too long path, no
// memory for the search).
enum class SearchResult { FOUND, NONE_KEPT, NOT_FOUND };

SearchResult list_directory(Program& p, const std::string& directory, RecordFilter filter,
                            RecordComparator comparator, const std::string& pattern,
                            std::vector<FindRecord>& records);
// Fills the store from listing_path (list_dir followed by a pattern), which is cut to its
// directory part. found is false when the not-found message is due: nothing was listed, or a
// subdirectory could not be searched at all (gone, unreadable) and only the way back up, a
// ".." made for it, is listed.
struct DirectoryReading {
  int last_index;
  bool found;
};
DirectoryReading read_directory(Program& p, const std::string& list_dir, std::string& listing_path);
void release_entries(Program& p);
// Cuts path to its directory part (separator kept) and returns the pattern ("*.*" if none).
std::string split_path_pattern(std::string& path);
DriveKind query_volume(Program& p, const std::string& path, std::string& label);
// The drive that holds path: its own letter in upper case (for a network name its first
// character), or the letter of the drive behind a joined or substituted one.
struct DriveBehind {
  DriveKind kind;
  char letter;
};
DriveBehind drive_behind(Program& p, const std::string& path);
void show_not_found(Program& p);
void show_capacity_exceeded(Program& p);

}  // namespace kavri
