// Whether TERM names a terminal that Kavri can draw on. Kavri speaks the xterm sequences, which
// every terminal family it knows by name has; any other name is looked up in the compiled
// terminfo database, and what the entry says about cursor addressing decides. A name with no
// entry at all is taken as one of the many current terminals that speak the same sequences.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// The terminfo directories in the order the terminfo library searches them: $TERMINFO,
// ~/.terminfo, each of $TERMINFO_DIRS (an empty entry stands for the system's), then the
// system's own. Null or empty arguments are left out.
std::vector<std::string> terminfo_directories(const char* terminfo, const char* home,
                                              const char* terminfo_dirs);

// What the compiled terminfo entry of name says of cursor addressing (the cup capability):
// nothing when no directory holds a readable entry of that name.
std::optional<bool> terminfo_has_cursor_addressing(std::string_view name,
                                                   const std::vector<std::string>& directories);

// Empty when the terminal that term (TERM, null when unset) names can be drawn on; otherwise
// the line for standard error, without its newline.
std::string terminal_type_problem(const char* term, const std::vector<std::string>& directories);

}  // namespace terminal
