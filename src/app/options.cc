// Option letters from KAVOPT and the command line. The command-line reader walks argv once,
// handing out the letters of each option group; in permutation mode the non-options it passes
// over are rotated behind the options already read, so that index ends on the first of them.
#include "app/options.h"

#include <algorithm>

#include "console/screen_writer.h"
#include "core/loop_state.h"
#include "listing/entry_names.h"
#include "platform/dos/dos.h"
#include "text/sjis.h"

namespace kavri {

namespace {

// Pairs an option letter with the Settings flag it flips. The member pointer lets one loop in
// apply_option_letter serve every row.
struct Switch {
  char letter;
  bool Settings::*field;
};
// Letters stand in upper case because apply_option_letter folds its argument before comparing. S
// has no row, as it steps a number instead of flipping a flag. A new row also needs both cases of
// its letter in OPTION_LETTERS, or the command line answers '?' while KAVOPT already accepts it.
constexpr Switch SWITCHES[] = {
    {'C', &Settings::upper_case_names}, {'K', &Settings::kilobyte_sizes},
    {'L', &Settings::detail_layout},    {'E', &Settings::confirm_erase_move},
    {'V', &Settings::verify_copies},    {'Q', &Settings::quit_confirmation},
    {'R', &Settings::remove_trees},     {'F', &Settings::force_read_only},
};

}  // namespace

// A flag is inverted, not set, so a letter given twice cancels itself: K in KAVOPT followed by -k
// on the command line leaves kilobyte_sizes as it was.
bool apply_option_letter(Settings& s, char letter) {
  char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (upper == 'S') {
    // Wraps after order 4: from 3, "-ss" goes to 4 and then to 0.
    s.sort_order = (s.sort_order + 1) % 5;
    return true;
  }
  for (const Switch& option : SWITCHES) {
    if (option.letter == upper) {
      s.*option.field = !(s.*option.field);
      return true;
    }
  }
  return false;
}

void apply_env_options(Program& p) {
  const char* value = dos::get_environment(p.dos, "KAVOPT");
  if (!value) return;
  // The result is dropped, so separators have no effect: "-k -l" works like "kl".
  for (const char* c = value; *c; ++c) apply_option_letter(p.settings, *c);
}

namespace {

// A lone "-" counts as a non-option. An empty argument does too, and the first test settles it
// before arg[1] would be read past its end.
bool is_nonoption(const char* arg) {
  return arg[0] != '-' || arg[1] == '\0';
}

// Moves the non-options passed over, argv[first, last), behind the options read since,
// argv[last, index), keeping the order within each block.
void rotate_nonoptions(OptionScan& s, char** argv) {
  // With {kavri, src, -k}, first 1, last 2 and index 3, argv becomes {kavri, -k, src}, and the
  // block of non-options is then [2, 3).
  std::rotate(argv + s.first_nonoption, argv + s.last_nonoption, argv + s.index);
  s.first_nonoption += s.index - s.last_nonoption;
  s.last_nonoption = s.index;
}

}  // namespace

// Only looks ahead: argv keeps its order and no setting changes. The long names are compared
// before the letter check, which would reject their second hyphen.
LongOption find_long_option(int argc, const char* const* argv, bool posix_order) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help") return LongOption::HELP;
    if (arg == "--version") return LongOption::VERSION;
    if (is_nonoption(argv[i])) {
      if (posix_order) break;
      continue;
    }
    for (char letter : arg.substr(1)) {
      if (letter == ':' || OPTION_LETTERS.find(letter) == std::string_view::npos) {
        return LongOption::NONE;
      }
    }
  }
  return LongOption::NONE;
}

int next_option(OptionScan& s, int argc, char** argv, std::string_view letters, bool posix_order) {
  if (!s.started) {
    s.started = true;
    s.stop_at_nonoption = posix_order;
    s.first_nonoption = s.last_nonoption = s.index;
    s.group_position = 0;
  }
  // Position 0 means that a new argument begins. Inside a group such as "-kl" this whole block is
  // skipped, so argv is not permuted halfway through a group.
  if (s.group_position == 0) {
    // After -1 the index may have been set back to first_nonoption. Cutting both bounds down to it
    // keeps the ranges in order for the rotation if the reader is called again.
    s.last_nonoption = std::min(s.last_nonoption, s.index);
    s.first_nonoption = std::min(s.first_nonoption, s.index);
    if (!s.stop_at_nonoption) {
      if (s.first_nonoption != s.last_nonoption && s.last_nonoption != s.index) {
        rotate_nonoptions(s, argv);
      } else if (s.last_nonoption != s.index) {
        // No non-options are pending, so the empty block moves up to the index, and those passed
        // over next start it.
        s.first_nonoption = s.index;
      }
      while (s.index < argc && is_nonoption(argv[s.index])) ++s.index;
      s.last_nonoption = s.index;
    }
    // "--" is moved ahead of the pending non-options like an option, and everything after it
    // counts as a non-option. {kavri, src, --, -x} becomes {kavri, --, src, -x} and the index ends
    // at 2, on src.
    if (s.index < argc && std::string_view(argv[s.index]) == "--") {
      ++s.index;
      if (s.first_nonoption != s.last_nonoption && s.last_nonoption != s.index) {
        rotate_nonoptions(s, argv);
      } else if (s.first_nonoption == s.last_nonoption) {
        s.first_nonoption = s.index;
      }
      s.last_nonoption = argc;
      s.index = argc;
    }
    if (s.index >= argc) {
      if (s.first_nonoption != s.last_nonoption) s.index = s.first_nonoption;
      return -1;
    }
    if (is_nonoption(argv[s.index])) return -1;  // stop-at-first mode
    // Steps over the hyphen. is_nonoption has made sure that a character follows it.
    s.group_position = 1;
  }
  const char* group = argv[s.index];
  char letter = group[s.group_position++];
  // The move to the next argument happens as the last letter is taken, before that letter is
  // checked, so an unknown one cannot hold the reader in place.
  if (group[s.group_position] == '\0') {
    ++s.index;
    s.group_position = 0;
  }
  if (letter == ':' || letters.find(letter) == std::string_view::npos) return '?';
  return static_cast<unsigned char>(letter);
}

int next_option(Program& p, OptionScan& scan, int argc, char** argv, std::string_view letters) {
  bool posix_order = dos::get_environment(p.dos, "_POSIX_OPTION_ORDER") != nullptr;
  // Only the presence of the variable counts, not its value. It is looked up at each call, but the
  // scan keeps the answer from the first.
  return next_option(scan, argc, argv, letters, posix_order);
}

// Letters take effect as they are read, so on USAGE those before the unknown one stay applied, and
// path is left untouched.
CommandLine parse_command_line(Settings& settings, int argc, char** argv, bool posix_order,
                               std::string& path) {
  OptionScan scan;
  for (int letter; (letter = next_option(scan, argc, argv, OPTION_LETTERS, posix_order)) != -1;) {
    if (letter == '?') return CommandLine::USAGE;
    apply_option_letter(settings, static_cast<char>(letter));
  }
  path.clear();
  // Further non-options after the first are ignored.
  if (scan.index < argc) {
    std::string_view argument = argv[scan.index];
    // A path of 99 bytes still passes. On failure path stays empty from the clear above.
    if (argument.size() >= PATH_BUFFER) return CommandLine::PATH_TOO_LONG;
    path = argument;
  }
  return CommandLine::OK;
}

CommandLine read_command_line(Program& p, int argc, char** argv, std::string& path) {
  bool posix_order = dos::get_environment(p.dos, "_POSIX_OPTION_ORDER") != nullptr;
  return parse_command_line(p.settings, argc, argv, posix_order, path);
}

const std::string_view HELP_TEXT =
    "kavri [-?scklevqr] [path]\n"
    "\n"
    "A full-screen file manager with the look and keys of a PC-98 MS-DOS program.\n"
    "It lists path (a directory, or a directory and a pattern such as 'src/*.c'),\n"
    "else the current directory. When standard output is redirected, the names of\n"
    "the files marked at the end are written to it, one a line: vi $(kavri)\n"
    "\n"
    "Each option letter flips a setting; KAVOPT holds letters applied first.\n"
    "  -c  names in upper case instead of lower case\n"
    "  -s  sort order: each -s steps through none, name, extension, time, size\n"
    "  -k  sizes, marked sum and free space in kilobytes\n"
    "  -l  long layout: 40 entries a page with size and date\n"
    "  -e  erase and move ask before they change anything\n"
    "  -v  copies are read back and compared\n"
    "  -q  leave without asking while files are marked\n"
    "  -r  removing a directory removes its whole tree, after a question\n"
    "  -f  read-only files are deleted too\n"
    "  -?  the usage line alone, on standard error\n"
    "  --help     this help\n"
    "  --version  the name and version\n"
    "\n"
    "Keys (letters in either case; a capital letter counts as typed with SHIFT):\n"
    "  arrows       move the cursor        PageUp, PageDown  previous, next page\n"
    "  RET          enter a directory; on a file, mark it and move down\n"
    "  space        mark a file            .                 first entry\n"
    "  -, SHIFT+-   unmark, mark all       Shift+Home        reverse the marks\n"
    "  c, m, e      copy, move, erase the marked files\n"
    "  r, d         rename, remove a dir   i                 incremental search\n"
    "  p, SHIFT+P   go to a path, history  SHIFT+A           add to the history\n"
    "  s, SHIFT+S   next, previous sort    k, l, v           sizes, layout, verify\n"
    "  TAB          view with $PAGER       !, g              a shell, a command line\n"
    "  Home         make the dir current   End               read it again\n"
    "  ESC          leave; asked while files are marked: y (Y: full paths)\n"
    "\n"
    "The manual tells the rest: man kavri\n";

void print_usage(Program& p) {
  write_stderr(p, USAGE_TEXT);
}

// "A:\BIN\KAVRI.EXE" gives "A:\BIN\", and "A:KAVRI.EXE" gives "A:". The scan runs forward because
// a trail byte can be told from a separator only by the lead byte before it.
std::string program_dir_of(std::string_view argument0) {
  size_t drive = argument0.size() >= 2 && argument0[1] == ':' ? 2 : 0;
  size_t end = drive;  // just after the last separator
  for (size_t i = drive; i < argument0.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(argument0[i]);
    // A lead byte at the very end has no trail byte to skip and falls through as an ordinary
    // character.
    if (text::is_lead_byte(c) && i + 1 < argument0.size()) {
      ++i;  // a trail byte may be 5Ch and is no separator
    } else if (c == '\\' || c == '/') {
      end = i + 1;
    }
  }
  return std::string(argument0.substr(0, end));
}

void find_program_dir(Program& p, std::string_view argument0) {
  p.program_dir = program_dir_of(argument0);
}

}  // namespace kavri
