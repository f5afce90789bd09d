// A program on the headless machine over a temporary tree, with helpers to fill the entry
// store by hand (names in real DOS memory blocks) or to read a directory as the main loop
// does. Entries are given back when the fixture goes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/screen_writer.h"
#include "core/program.h"
#include "listing/directory_reader.h"
#include "listing/listing_display.h"
#include "platform/dos/dos.h"
#include "support/program_fixture.h"

namespace listing_test {

// Packed DOS date and time.
inline uint16_t dos_date(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
inline uint16_t dos_time(int hour, int minute, int second = 0) {
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

struct Entry {
  std::string name;  // as stored: 12 columns for a file, plain for a directory
  int16_t state = kavri::ENTRY_UNMARKED;
  uint32_t size = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  int attr = -1;  // -1: a directory's or an archived file's
};

struct ListingFixture : testing_support::ProgramFixture {
  explicit ListingFixture(const std::string& extra_mounts = "") : ProgramFixture(extra_mounts) {}
  kavri::Program& p() {
    if (!program) {
      start();
      // The console as the program keeps it while it runs: 25 lines, no function-key row.
      kavri::set_line_mode(*program, 25);
      kavri::show_function_key_line(*program, false);
      kavri::set_listing_mode(*program);
    }
    return *program;
  }

  // Replaces the store with entries, as if they had been read.
  void fill(const std::vector<Entry>& entries) {
    kavri::Program& pr = p();
    pr.store.release();
    for (const Entry& e : entries) {
      const auto attr =
          static_cast<uint8_t>(e.attr >= 0 ? e.attr : (e.state == kavri::ENTRY_DIR ? 0x10 : 0x20));
      if (pr.store.add({e.state, attr, e.time, e.date, e.size}, e.name) !=
          kavri::EntryStore::AddResult::ADDED) {
        throw std::runtime_error("the store took no more entries");
      }
    }
    pr.view.cursor_index = 0;
    pr.view.current_page = 0;
    pr.view.last_page = static_cast<int16_t>(std::max(0, static_cast<int>(pr.store.last_index())) /
                                             pr.view.entries_per_page);
    pr.store.marked_sum = 0;
  }

  // n files named f000 ... as stored names, file i of size(i) bytes.
  void fill_files(int n, uint32_t (*size)(int) = nullptr) {
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) {
      std::string name = "f" + std::to_string(1000 + i).substr(1);
      name.resize(12, ' ');
      entries.push_back({name, kavri::ENTRY_UNMARKED, size ? size(i) : 0});
    }
    fill(entries);
  }

  // The state of every entry, in order.
  std::vector<int16_t> states() {
    std::vector<int16_t> out;
    for (int i = 0; i < p().store.count(); ++i) out.push_back(p().store.state(i));
    return out;
  }

  // The read sequence of the main loop for a directory (ending with a backslash) and mask.
  int read(const std::string& dir, const std::string& mask = "*.*") {
    kavri::Program& pr = p();
    kavri::release_entries(pr);
    pr.view.cursor_index = 0;
    pr.view.current_page = 0;
    pr.store.marked_sum = 0;
    std::string listing_path = dir + mask;
    const kavri::DirectoryReading reading = kavri::read_directory(pr, dir, listing_path);
    const int last = reading.last_index;
    found = reading.found;
    pr.view.last_page = static_cast<int16_t>(std::max(0, last) / pr.view.entries_per_page);
    return last;
  }

  bool found = false;  // of the last read()

  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 0; i < p().store.count(); ++i) out.push_back(p().store.name(i));
    return out;
  }

  // The text of a row from column on, count columns.
  std::string cells(int column, int r, size_t count) const { return row(r).substr(column, count); }
};

}  // namespace listing_test
