// The name forms every part shares: case folding for display, the 12-column stored form of a
// file name and the plain form without blanks.
#pragma once

#include <string>
#include <string_view>

#include "app/program.h"
#include "platform/pc98/vram_text.h"

namespace kavri {

// True for a Shift-JIS lead byte (81h-9Fh, E0h-FCh).
inline bool is_lead_byte(unsigned char byte) {
  return pc98::is_console_lead_byte(byte);
}
// Lower case ASCII letters (upper with upper_case_names); double-byte characters unchanged.
std::string fold_name_case(const Program& p, std::string_view name);
// "README.TXT" -> "readme  .txt" (12 columns, folded).
std::string pad_entry_name(const Program& p, std::string_view name);
// Every character but blanks.
std::string entry_plain_name(std::string_view stored);

}  // namespace kavri
