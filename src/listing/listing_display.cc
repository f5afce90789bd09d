// The paged listing in text VRAM: slot s of a page is column s / 20, row 3 + s % 20 of the
// layout's cell tables; rows 0-2 carry the status fields and the detail line. Every field
// keeps its width: a number too wide for it moves to the next larger unit and shows the
// unit's letter (K, M, G, ...), so it never runs into the field beside it.
#include "listing/listing_display.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "console/screen_writer.h"
#include "listing/directory_reader.h"
#include "listing/entry_names.h"
#include "listing/sort_orders.h"
#include "platform/dos/dos.h"

namespace kavri {

namespace {

constexpr const char* SHORT_BLANK = "            ";                            // 12
constexpr const char* LONG_BLANK = "                                       ";  // 39
constexpr int SHORT_COLUMNS[] = {0, 17, 34, 51, 68};
constexpr int LONG_COLUMNS[] = {0, 41};
constexpr int LIST_TOP = 3;
constexpr int ROWS_PER_COLUMN = 20;
constexpr size_t LINE_WIDTH = 39;
constexpr size_t DETAIL_WIDTH = 46;
constexpr int NETWORK_DRIVE = 28;  // '\' - 40h: a path that begins with a network name

uint64_t units_of(uint64_t bytes, int unit) {
  if (unit == 0) return bytes;
  const uint64_t size = uint64_t{1} << (10 * unit);
  return bytes / size + (bytes % size != 0);
}

std::string fit_right(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The size or free-space figure in a field of width columns, right-aligned. It starts in
// unit start (0 bytes, 1 K-bytes), with the unit letter when the plain format has one, and
// takes larger units, rounded up and with their letter, until it fits.
std::string fitted_figure(uint64_t bytes, int start, bool letter_at_start, size_t width) {
  static constexpr char LETTERS[] = " KMGTPE";
  std::string text;
  for (int unit = start; unit <= 6; ++unit) {
    const uint64_t value = units_of(bytes, unit);
    text = format_with_commas(
        static_cast<int64_t>(std::min<uint64_t>(value, std::numeric_limits<int64_t>::max())));
    if (unit > start || (letter_at_start && unit > 0)) text += LETTERS[unit];
    if (text.size() <= width) break;
  }
  return fit_right(text, width);
}

std::string fit_width(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// "-a-ho": directory or volume, archive, system, hidden, read-only or writable.
std::string attribute_text(uint8_t attr) {
  std::string t(5, '-');
  t[0] = (attr & dos::ATTR_DIRECTORY) ? 'd' : (attr & dos::ATTR_VOLUME) ? 'v' : '-';
  if (attr & dos::ATTR_ARCHIVE) t[1] = 'a';
  if (attr & dos::ATTR_SYSTEM) t[2] = 's';
  if (attr & dos::ATTR_HIDDEN) t[3] = 'h';
  t[4] = (attr & dos::ATTR_READ_ONLY) ? 'o' : 'w';
  return t;
}

struct Stamp {
  unsigned year, month, day, hour, minute;
};

Stamp stamp_of(uint16_t date, uint16_t time) {
  unsigned year = (date >> 9) + 80u;
  if (year > 99) year -= 100;
  return {year, (date >> 5) & 15u, date & 31u, static_cast<unsigned>(time >> 11),
          (time >> 5) & 63u};
}

bool is_entry(const Program& p, int index) {
  return index >= 0 && index <= p.store.last_index() && index < ENTRY_CAPACITY;
}

const char* stored_name(const Program& p, int index) {
  return p.store.name(index);
}

// An asterisk for a program file, a slash for a directory, else a blank.
char type_mark(const Program& p, int index) {
  if (p.store.state(index) == ENTRY_DIR) return '/';
  const char* name = stored_name(p, index);
  if (strnlen(name, 12) < 12) return ' ';
  static constexpr const char* PROGRAMS[] = {"EXE", "COM", "BAT", "exe", "com", "bat"};
  for (const char* ext : PROGRAMS) {
    if (std::memcmp(name + 9, ext, 3) == 0) return '*';
  }
  return ' ';
}

// The slot of index on the shown page, or -1 when it is not there.
int slot_of(const Program& p, int index) {
  const int slot = index - p.view.current_page * p.view.entries_per_page;
  return slot >= 0 && slot < p.view.entries_per_page ? slot : -1;
}

std::string cell_text(Program& p, int index) {
  if (p.settings.detail_layout) return format_entry_line(p, index);
  return std::string(stored_name(p, index), strnlen(stored_name(p, index), 12));
}

void put_cell(Program& p, int slot, std::string_view text, TextAttr attr) {
  put_text_at(p, Column{p.view.cell_column[slot]}, Row{p.view.cell_row[slot]}, text, attr);
}

}  // namespace

void setup_cell_layout(Program& p, bool long_mode) {
  ListingView& v = p.view;
  for (int s = 0; s < SHORT_MODE_ENTRIES; ++s) {
    const int column = s / ROWS_PER_COLUMN;
    if (long_mode) {
      v.cell_column[s] = static_cast<int16_t>(column < 2 ? LONG_COLUMNS[column] : 0);
    } else {
      v.cell_column[s] = static_cast<int16_t>(SHORT_COLUMNS[column]);
    }
    v.cell_row[s] = static_cast<int16_t>(LIST_TOP + s % ROWS_PER_COLUMN);
  }
}

void set_listing_mode(Program& p) {
  const bool long_mode = p.settings.detail_layout;
  p.view.entries_per_page = long_mode ? LONG_MODE_ENTRIES : SHORT_MODE_ENTRIES;
  p.view.blank_cell = long_mode ? LONG_BLANK : SHORT_BLANK;
  setup_cell_layout(p, long_mode);
}

void draw_page(Program& p) {
  ListingView& v = p.view;
  if (v.current_page < 0) {
    v.current_page = 0;
    return;
  }
  draw_page_counter(p);
  for (int s = 0; s < v.entries_per_page; ++s) {
    const int index = v.current_page * v.entries_per_page + s;
    if (index > p.store.last_index()) {
      put_cell(p, s, v.blank_cell, ATTR_WHITE);
    } else {
      draw_entry(p, index);
    }
  }
}

void draw_entry(Program& p, int index) {
  const int slot = slot_of(p, index);
  if (!is_entry(p, index) || slot < 0) return;
  switch (p.store.state(index)) {
    case ENTRY_UNMARKED:
      put_cell(p, slot, cell_text(p, index), ATTR_WHITE);
      break;
    case ENTRY_MARKED:
      put_cell(p, slot, cell_text(p, index), ATTR_CYAN_REVERSE);
      break;
    case ENTRY_DIR:
      put_cell(p, slot, p.view.blank_cell, ATTR_WHITE);
      put_cell(p, slot, cell_text(p, index), ATTR_WHITE_UNDERLINE);
      break;
    default:  // ENTRY_REMOVED
      put_cell(p, slot, p.view.blank_cell, ATTR_WHITE);
      break;
  }
}

void draw_cursor_entry(Program& p, int index) {
  const int slot = slot_of(p, index);
  if (!is_entry(p, index) || slot < 0) return;
  const int16_t state = p.store.state(index);
  const TextAttr attr =
      state == ENTRY_MARKED || state == ENTRY_DIR ? ATTR_WHITE_REVERSE : ATTR_YELLOW_REVERSE;
  put_cell(p, slot, cell_text(p, index), attr);
}

std::string format_entry_line(Program& p, int index) {
  if (!is_entry(p, index)) return std::string(LINE_WIDTH, ' ');
  const EntryStore& s = p.store;
  const bool dir = s.state(index) == ENTRY_DIR;
  const Stamp t = stamp_of(s.date(index), s.time(index));
  const char mark = type_mark(p, index);
  char line[128];
  if (!p.settings.kilobyte_sizes) {
    const std::string size = dir ? "" : fitted_figure(s.size(index), 0, false, 11);
    std::snprintf(line, sizeof line, "%-12s%c%11s %02u-%02u-%02u %02u:%02u", stored_name(p, index),
                  mark, size.c_str(), t.year, t.month, t.day, t.hour, t.minute);
  } else {
    const std::string size = dir ? "" : fitted_figure(s.size(index), 1, false, 7);
    std::snprintf(line, sizeof line, "%-12s%c%7s %5s %02u%02u%02u %02u:%02u", stored_name(p, index),
                  mark, size.c_str(), attribute_text(s.attr(index)).c_str(), t.year, t.month, t.day,
                  t.hour, t.minute);
  }
  return fit_width(line, LINE_WIDTH);
}

void draw_entry_details(Program& p, int index) {
  if (!is_entry(p, index)) return;
  const EntryStore& s = p.store;
  const bool dir = s.state(index) == ENTRY_DIR;
  const Stamp t = stamp_of(s.date(index), s.time(index));
  std::string size;
  if (dir) {
    size = "  < dir >  ";
  } else {
    size = fitted_figure(s.size(index), p.settings.kilobyte_sizes ? 1 : 0, true, 11);
  }
  char line[128];
  std::snprintf(line, sizeof line, "%s %s %02u-%02u-%02u %02u:%02u %-12s%c",
                attribute_text(s.attr(index)).c_str(), size.c_str(), t.year, t.month, t.day, t.hour,
                t.minute, stored_name(p, index), type_mark(p, index));
  put_text_at(p, Column{34}, Row{2}, fit_width(line, DETAIL_WIDTH), ATTR_WHITE_UNDERLINE);
}

void draw_page_counter(Program& p) {
  char text[64];
  std::snprintf(text, sizeof text, "%3d Files Page %2d/%2d", p.store.last_index() + 1,
                p.view.current_page + 1, p.view.last_page + 1);
  put_text_at(p, Column{60}, Row{1}, fit_width(text, 20), ATTR_WHITE_UNDERLINE);
}

void draw_free_space(Program& p, const std::string& list_dir) {
  // An empty list_dir asks for the current drive (0); a joined or substituted letter shows
  // the free space of the drive behind it.
  const int drive =
      list_dir.empty() ? 0 : static_cast<unsigned char>(drive_behind(p, list_dir).letter) - 0x40;
  const int64_t free = disk_free_bytes(p, drive);
  std::string figure;
  if (free < 0) {
    // Unknown (a network name): minus one in bytes, nothing in K-bytes.
    figure = p.settings.kilobyte_sizes ? fitted_figure(0, 1, true, 11) : fit_right("-1", 11);
  } else {
    figure =
        fitted_figure(static_cast<uint64_t>(free), p.settings.kilobyte_sizes ? 1 : 0, true, 11);
  }
  reset_attributes(p);
  put_text_at(p, Column{28}, Row{0}, "Free " + figure, ATTR_WHITE_UNDERLINE);
}

void draw_volume_label(Program& p) {
  put_text_at(p, Column{16}, Row{0}, fold_name_case(p, p.store.volume_label()),
              ATTR_WHITE_UNDERLINE);
}

void draw_sort_label(Program& p) {
  static constexpr const char* LABELS[] = {"    ", "name", ".ext", "time", "size"};
  console_write(p, "\x1b[4m");
  locate_cursor(p, Column{61}, Row{0});
  const int mode = p.settings.sort_order;
  if (mode <= SORT_NONE || mode > SORT_SIZE) {
    console_write(p, LABELS[0]);
  } else {
    console_write(p, "\x1b[4;7m");
    console_write(p, LABELS[mode]);
  }
}

void draw_verify_indicator(Program& p) {
  console_write(p, "\x1b[4m");
  put_text_at(p, Column{75}, Row{0}, "nb/tk",
              p.settings.verify_copies ? ATTR_WHITE_REVERSE : ATTR_WHITE_UNDERLINE);
}

void draw_marked_sum(Program& p) {
  const std::string figure =
      fitted_figure(p.store.marked_sum, p.settings.kilobyte_sizes ? 1 : 0, true, 11);
  put_text_at(p, Column{45}, Row{0}, "Sum " + figure, ATTR_WHITE_UNDERLINE);
}

void draw_status_fields(Program& p, const std::string& list_dir) {
  draw_page_counter(p);
  draw_verify_indicator(p);
  draw_volume_label(p);
  draw_sort_label(p);
  draw_free_space(p, list_dir);
}

std::string format_with_commas(int64_t n) {
  // The digits are grouped on their own and the sign put in front, so -1 shows as -1.
  const bool negative = n < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

int64_t disk_free_bytes(Program& p, int drive) {
  if (drive == NETWORK_DRIVE) return -1;
  dos::DiskFree info;
  // A drive that cannot be asked has nothing to offer.
  if (dos::get_disk_free(p.dos, drive, info) != dos::OK || info.sectors_per_cluster == 0xFFFF) {
    return 0;
  }
  return static_cast<int64_t>(
      std::min<uint64_t>(info.free_bytes, std::numeric_limits<int64_t>::max()));
}

}  // namespace kavri
