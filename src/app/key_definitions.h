// The console key tables of a run: user_keys as found, browse_keys (editing keys send the
// KeyTable codes, function keys nothing) and command_keys (function keys send the strings of
// "kavkey.def", editing keys as the user had them).
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

inline constexpr size_t KEY_DEFINITION_READ = 66;  // characters taken by one read
inline constexpr size_t KEY_NAME_SEARCH = 50;      // how far the "=" is looked for
inline constexpr size_t KEY_DEFINITION_MAX = 15;   // value bytes; the NUL makes 16

// Keeps user_keys, fills browse_keys from the KeyTable and installs it.
void program_browse_keys(Program& p);

// One read of "kavkey.def" (at most 66 characters): true when it defines the next entry, with
// its value in value. Comments ("#" after blanks) and empty lines define nothing; a line
// without "=" defines an empty value. A value longer than 15 bytes is cut at the last
// character that fits, never inside a double-byte character or between CR and LF.
bool parse_key_definition(std::string_view line, std::string& value);

// Reads program_dir + "kavkey.def" into key_definitions; when it cannot be opened, the
// function-key slots of user_keys take their place.
void read_key_definitions(Program& p);

// read_key_definitions, then command_keys = user_keys with the definitions in the 20
// function-key slots.
void build_command_keys(Program& p);

}  // namespace kavri
