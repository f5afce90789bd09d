// The name forms every part shares: case folding for display, the 12-column stored form of a
// file name and the plain form without blanks.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

// Lower case ASCII letters (upper with upper_case_names); double-byte characters unchanged.
std::string fold_name_case(const Program& p, std::string_view name);
// "README.TXT" -> "readme  .txt" (12 columns, folded).
std::string pad_entry_name(const Program& p, std::string_view name);
// Every character but blanks.
std::string entry_plain_name(std::string_view stored);

}  // namespace kavri
