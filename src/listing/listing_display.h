// Drawing the entry store as a paged listing and the status fields of rows 0-2.
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"

namespace kavri {

void setup_cell_layout(Program& p, bool long_mode);
// entries_per_page, the blank cell and the cell tables for the current detail_layout.
void set_listing_mode(Program& p);
void draw_page(Program& p);
void draw_entry(Program& p, int index);
void draw_cursor_entry(Program& p, int index);
std::string format_entry_line(Program& p, int index);
void draw_entry_details(Program& p, int index);
void draw_page_counter(Program& p);
// The free space of the drive that holds list_dir ("" for the current drive).
void draw_free_space(Program& p, const std::string& list_dir);
void draw_volume_label(Program& p);
void draw_sort_label(Program& p);
void draw_verify_indicator(Program& p);
void draw_marked_sum(Program& p);
// Page counter, verify indicator, volume label, sort label and the free space of list_dir.
void draw_status_fields(Program& p, const std::string& list_dir);
// "1,234,567"; a negative number gets its sign in front of the grouped digits.
std::string format_with_commas(int64_t n);
// Free bytes of drive (1 = A); -1 for a network name (drive 28).
int64_t disk_free_bytes(Program& p, int drive);

}  // namespace kavri
