// G: a command line typed on row 23 (the function keys type the strings of kavkey.def), its
// first character expanded ("." the stored line, "," the line in KAVRI), then run through the
// command interpreter: once as it is, once per marked file with "@" (the full path) or "?"
// (the name) in its place, or once with every marked file in place of "*@" or "*?". With
// SHIFT each file's run ends in a pause. Every name put into a line is marked as a name, so
// that it reaches the child as that one name. The directory is not read again afterwards.
#include <optional>

#include "commands/child_console.h"
#include "commands/command_rows.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "core/on_scope_end.h"
#include "fileops/escape_key.h"
#include "fileops/line_input.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "navigation/path_lines.h"
#include "platform/pc98/console_driver.h"
#include "text/sjis.h"

namespace kavri {
namespace {

// Chosen by the first of "@", "?" and "*" in the line.
enum CommandMode {
  MODE_ONCE = 0,       // none of them, or a "*" followed by neither "@" nor "?"
  MODE_EACH_PATH = 1,  // "@": once per marked file, with its full path
  MODE_EACH_NAME = 2,  // "?": once per marked file, with its name
  MODE_ALL_PATHS = 3,  // "*@": once, with the full paths of all marked files
  MODE_ALL_NAMES = 4,  // "*?": once, with the names of all marked files
};

constexpr size_t EXCERPT_MAX = 16;
constexpr const char* DEFAULT_KAVRI = "less @";
constexpr const char* HIGHLIGHT = "\x1b[43m";
constexpr std::string_view BLANK_ROW =
    "                                                                                ";
// " 実行するｺﾏﾝﾄﾞは ？ '.'==' " and "' " around the excerpt of the stored line.
constexpr std::string_view PROMPT_HEAD =
    " \x8e\xc0\x8ds\x82\xb7\x82\xe9\xba\xcf\xdd\xc4\xde\x82\xcd \x81H '.'=='";
constexpr std::string_view PROMPT_TAIL = "' ";
// " 'ESC'で処理を中断します。,'RET'で次へ... "
constexpr const char* PAUSE_PROMPT =
    " 'ESC'\x82\xc5\x8f\x88\x97\x9d\x82\xf0\x92\x86\x92"
    "f\x82\xb5\x82\xdc\x82\xb7\x81"
    "B,'RET'\x82\xc5\x8e\x9f\x82\xd6... ";
// " コマンドラインが長くなりすぎます。"
constexpr const char* TOO_LONG =
    " \x83R\x83}\x83\x93\x83h\x83\x89\x83"
    "C\x83\x93\x82\xaa\x92\xb7\x82\xad\x82\xc8\x82\xe8\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81"
    "B";

static_assert(BLANK_ROW.size() == 80);

// Byte by byte, without regard to double-byte characters.
CommandMode command_mode(std::string_view line) {
  const size_t first = line.find_first_of("@?*");
  if (first == std::string_view::npos) return MODE_ONCE;
  if (line[first] == '@') return MODE_EACH_PATH;
  if (line[first] == '?') return MODE_EACH_NAME;
  const char next = first + 1 < line.size() ? line[first + 1] : '\0';
  if (next == '@') return MODE_ALL_PATHS;
  if (next == '?') return MODE_ALL_NAMES;
  return MODE_ONCE;
}

// A copy of the template with every byte equal to placeholder replaced by all of replacement
// (by nothing when it is empty); a placeholder of 00h never matches. Each replacement is
// marked as a name, and the names the template had move with their text.
CommandText substitute_placeholder(const CommandText& templ, std::string_view replacement,
                                   char placeholder) {
  CommandText out;
  const std::string& in = templ.line;
  std::vector<size_t> moved_to(in.size() + 1);
  for (size_t i = 0; i < in.size(); ++i) {
    moved_to[i] = out.line.size();
    if (placeholder == '\0' || in[i] != placeholder) {
      out.line += in[i];
    } else if (!replacement.empty()) {
      out.names.push_back({out.line.size(), replacement.size()});
      out.line += replacement;
    }
  }
  moved_to[in.size()] = out.line.size();
  for (const dos::NameSpan& name : templ.names) {
    const size_t start = moved_to[name.start];
    out.names.push_back({start, moved_to[name.start + name.length] - start});
  }
  return out;
}

std::string plain_name(const Program& p, int index) {
  return entry_plain_name(p.store.name(index));
}

// " コマンドラインが長くなりすぎます。" on the bottom line, and a key wait.
void show_too_long(Program& p) {
  clear_bottom_line(p);
  console_write(p, HIGHLIGHT);
  console_write(p, TOO_LONG);
  reset_attributes(p);
  wait_any_key_after_command(p);
}

// Expands the template for the entry at the cursor by mode and runs it, the command echoed
// after "% ". Trailing blanks, which no interpreter reads (the stored line at the start has
// 46), are dropped; a line that is still longer than COMMAND_LINE_MAX is not run: the message
// and its key wait instead, and false.
bool run_for_entry(Program& p, const CommandText& templ, CommandMode mode) {
  char placeholder = '\0';
  std::string replacement;
  if (mode == MODE_EACH_PATH || mode == MODE_ALL_PATHS) {
    placeholder = '@';
    replacement = p.loop.list_dir + plain_name(p, p.view.cursor_index);
  } else if (mode == MODE_EACH_NAME || mode == MODE_ALL_NAMES) {
    placeholder = '?';
    replacement = plain_name(p, p.view.cursor_index);
  }
  CommandText command = substitute_placeholder(templ, replacement, placeholder);
  // A line of blanks alone stays as it is: empty, it would start the interpreter for the user.
  const size_t end = command.line.find_last_not_of(' ');
  if (end != std::string::npos) command.line.resize(end + 1);
  if (command.line.size() > COMMAND_LINE_MAX) {
    show_too_long(p);
    return false;
  }
  clear_screen(p);
  console_write(p, CONSOLE_LEAVE);
  // Written as text: the line ends in CR LF.
  dos::write_text(p.dos, 1, "% " + display_form(p, command.line) + "\r\n");
  show_cursor(p, true);
  OnScopeEnd enter([&] {
    show_cursor(p, true);
    show_cursor(p, false);
    console_write(p, CONSOLE_ENTER);
  });
  run_command_line(p, command);
  return true;
}

// The pause after a file's run: true for RET (go on), false for ESC; other keys are ignored.
bool go_on_after_pause(Program& p) {
  clear_bottom_line(p);
  console_write(p, HIGHLIGHT);
  console_write(p, PAUSE_PROMPT);
  reset_attributes(p);
  for (;;) {
    const uint16_t key = poll_key(p);
    if (key == KEY_RET) return true;
    if (key == KEY_ESC) {
      clear_bottom_line(p);
      return false;
    }
  }
}

// Modes 1 and 2: the line once per marked file in listing order, ESC looked for before each
// entry. Returns the entry whose pause was ended with ESC, where the cursor is to stay.
std::optional<int> run_for_each(Program& p, const CommandText& line, CommandMode mode,
                                bool pause_each) {
  for (int k = 0; k <= p.store.last_index(); ++k) {
    if (escape_pressed(p)) break;
    if (!p.store.is_marked(k)) continue;
    p.view.cursor_index = static_cast<int16_t>(k);
    if (!run_for_entry(p, line, mode)) break;
    if (pause_each && !go_on_after_pause(p)) return k;
  }
  return std::nullopt;
}

// Modes 3 and 4: "*@" or "*?" becomes the full paths or names of all marked files, each
// followed by a blank but the last; the line runs once. A line that would grow past
// COMMAND_LINE_MAX is not run at all.
void run_for_all(Program& p, const std::string& line, CommandMode mode) {
  const size_t star = line.find('*');
  CommandText head{line.substr(0, star), {}};
  const std::string tail = line.substr(star + 2);
  // TAB, which no name holds, keeps an "@" inside a name from being replaced again.
  const char placeholder = mode == MODE_ALL_PATHS ? '\t' : '?';
  bool inserted = false;
  for (int k : p.store.marked()) {
    p.view.cursor_index = static_cast<int16_t>(k);
    std::string insert = plain_name(p, k);
    if (mode == MODE_ALL_PATHS) insert = p.loop.list_dir + insert;
    if (head.line.size() + insert.size() + tail.size() > COMMAND_LINE_MAX) {
      show_too_long(p);
      return;
    }
    head.line += placeholder;
    head.line += ' ';
    head = substitute_placeholder(head, insert, placeholder);
    inserted = true;
  }
  if (inserted) head.line.pop_back();
  head.line += tail;
  run_for_entry(p, head, MODE_ONCE);
}

// The prompt on row 23 with the start of the stored line; the typed line without its leading
// blanks.
std::string read_command(Program& p) {
  const std::string& last = p.loop.last_command;
  const std::string excerpt = last.substr(0, text::whole_prefix(last, EXCERPT_MAX));
  put_text_at(p, Column{0}, Row{23}, BLANK_ROW, ATTR_WHITE);
  put_text_at(p, Column{0}, Row{24}, BLANK_ROW, ATTR_WHITE);
  locate_cursor(p, Column{0}, Row{23});
  write_stderr(p, std::string(PROMPT_HEAD) + excerpt + std::string(PROMPT_TAIL));
  show_function_key_line(p, true);
  show_cursor(p, true);
  std::string typed;
  read_line(p, typed);
  show_cursor(p, false);
  show_function_key_line(p, false);
  // A function key's string may go on after the CR that ended the line (the LF of "\r"): it
  // must not answer the key wait after the command.
  flush_keys(p);
  put_text_at(p, Column{0}, Row{23}, BLANK_ROW, ATTR_WHITE_UNDERLINE);
  return skip_leading_spaces(typed);
}

// "." the stored line, "," KAVRI (or "less @"); any other line is stored whole.
std::string expand_first_character(Program& p, const std::string& typed) {
  if (typed[0] == '.') return p.loop.last_command;
  if (typed[0] == ',') return environment_or(p, "KAVRI", DEFAULT_KAVRI);
  p.loop.last_command = typed;
  return typed;
}

void execute_command(Program& p, bool pause_each) {
  pc98::set_function_keys(p.machine, p.command_keys);
  OnScopeEnd browse([&] { pc98::set_function_keys(p.machine, p.browse_keys); });
  const int16_t kept = p.view.cursor_index;
  std::optional<int> stopped_at;
  const std::string typed = read_command(p);
  if (!typed.empty()) {
    const CommandText line{expand_first_character(p, typed), {}};
    const CommandMode mode = command_mode(line.line);
    prepare_for_child(p);
    OnScopeEnd take_back([&] {
      set_line_mode(p, 25);
      show_cursor(p, false);
      show_function_key_line(p, false);
      set_console_mode(p, 0, true);
    });
    switch (mode) {
      case MODE_ONCE:
        // A refused line has had its key wait already.
        if (run_for_entry(p, line, MODE_ONCE)) {
          show_cursor(p, false);
          clear_bottom_line(p);
          wait_any_key_after_command(p);
        }
        break;
      case MODE_EACH_PATH:
      case MODE_EACH_NAME:
        stopped_at = run_for_each(p, line, mode, pause_each);
        break;
      case MODE_ALL_PATHS:
      case MODE_ALL_NAMES:
        run_for_all(p, line.line, mode);
        break;
    }
  }
  p.view.cursor_index = static_cast<int16_t>(stopped_at.value_or(kept));
  p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
  draw_page(p);
  if (!p.store.empty()) draw_entry(p, p.view.cursor_index);
}

Step execute(Program& p, const KeyPress&) {
  execute_command(p, shift_held(p));
  clear_screen(p);
  draw_title_line(p);
  draw_guide_line(p);
  return Step::REDRAW;
}

}  // namespace

const CommandRow EXECUTE_ROW = {
    "execute", RowKey::CODE, &KeyTable::execute, false, "a pause after each file's run", execute};

}  // namespace kavri
