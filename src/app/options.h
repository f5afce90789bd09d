// The option letters of KAVOPT and the command line, the usage text, --help and --version, and
// the program directory. Letters flip Settings fields (S advances sort_order); the command-line
// reader follows the POSIX conventions with argument permutation, its state kept in an
// OptionScan for one run.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

inline constexpr std::string_view USAGE_TEXT = "kavri [-?scklevqr] [path]\n\n";
inline constexpr std::string_view OPTION_LETTERS = "KkCcSsLlEeVvQqRrFf";

// The revision that the title line shows.
inline constexpr std::string_view VERSION_TEXT = "kavri 3.82b\n";
// The usage line, the options, the keys at a glance and where the manual is; 80 columns.
extern const std::string_view HELP_TEXT;

enum class LongOption { NONE, HELP, VERSION };
// The first --help or --version among the options, in the order the reader reaches them: the
// scan ends at "--", at an option group holding a character that is no option letter (the
// usage answers that one), and with posix_order at the first non-option.
LongOption find_long_option(int argc, const char* const* argv, bool posix_order);

// Applies one letter (either case) to settings; false when it is not an option letter.
bool apply_option_letter(Settings& settings, char letter);

// Applies every option letter in KAVOPT; all other characters are skipped.
void apply_env_options(Program& p);

// The state of the command-line reader between calls.
struct OptionScan {
  int index = 1;              // the next argument; after -1, the first non-option
  size_t group_position = 0;  // inside the current option group; 0 between arguments
  int first_nonoption = 1;    // non-options passed over: argv[first_nonoption, last_nonoption)
  int last_nonoption = 1;
  bool started = false;
  bool stop_at_nonoption = false;  // _POSIX_OPTION_ORDER was set at the first call
};

// The next option letter, '?' for a character not among letters (":" included), -1 when no
// option is left. posix_order is read at the first call only. Permutes argv so that the
// options read come before the non-options passed over.
int next_option(OptionScan& scan, int argc, char** argv, std::string_view letters,
                bool posix_order);
// The same with _POSIX_OPTION_ORDER taken from the program's environment.
int next_option(Program& p, OptionScan& scan, int argc, char** argv, std::string_view letters);

enum class CommandLine { OK, USAGE, PATH_TOO_LONG };
inline constexpr std::string_view PATH_TOO_LONG_TEXT =
    "kavri: the path argument must be shorter than 100 bytes\n";

// Reads the whole command line (permuting argv): the letters into settings, the first
// non-option argument into path. USAGE for an unknown letter; PATH_TOO_LONG when that argument
// does not fit the 100-byte path buffer, because a cut path would list another directory.
CommandLine parse_command_line(Settings& settings, int argc, char** argv, bool posix_order,
                               std::string& path);
// The same with _POSIX_OPTION_ORDER taken from the program's environment.
CommandLine read_command_line(Program& p, int argc, char** argv, std::string& path);

// The usage text on standard error.
void print_usage(Program& p);

// Drive and directory of argument 0 with the closing separator, "" when it has neither.
std::string program_dir_of(std::string_view argument0);
void find_program_dir(Program& p, std::string_view argument0);

}  // namespace kavri
