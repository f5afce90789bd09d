// TAB: the file under the cursor in the pager that PAGER names (PAGER2 with SHIFT), "less"
// when neither is set. The pager is started directly, not through the command interpreter,
// and looked for along PATH; its command text is split at every blank into argument words.
// A failed start, or a pager that ends with a non-zero status, is reported with a key wait.
#include <cstring>
#include <vector>

#include "commands/child_console.h"
#include "commands/command_rows.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "core/dos_resources.h"
#include "core/on_scope_end.h"
#include "listing/entry_names.h"
#include "navigation/path_lines.h"
#include "platform/pc98/console_driver.h"

namespace kavri {
namespace {

// Ten word buffers of 100 bytes; the slot after the last word ends the list, so a command
// text holds at most 9 words of 99 characters.
constexpr int PAGER_ARG_SLOTS = 10;
constexpr size_t PAGER_ARG_SIZE = 100;
constexpr size_t COMMAND_TEXT_MAX = 255;  // the 256-byte command buffer

// The text at each blank; two blanks in a row give an empty word between them.
std::vector<std::string> split_at_blanks(const std::string& text) {
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c == ' ') {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

// 0 when the pager ran and ended with status 0, -1 otherwise. A command text too long for its
// buffer, or with more words or longer words than the slots hold, is not cut: it fails as an
// argument list too long.
int view_file(Program& p) {
  std::vector<HeapBlock> slots;
  slots.reserve(PAGER_ARG_SLOTS);
  for (int i = 0; i < PAGER_ARG_SLOTS; ++i) {
    slots.emplace_back(p.dos, PAGER_ARG_SIZE);
    if (!slots.back()) {
      show_heap_failure(p);
      return -1;
    }
  }
  const std::string pager = environment_or(p, shift_held(p) ? "PAGER2" : "PAGER", "less");
  const std::string text =
      pager + " " + p.loop.list_dir + entry_plain_name(p.store.name(p.view.cursor_index));
  int error = dos::OK;
  const std::vector<std::string> words = split_at_blanks(text);
  size_t longest = 0;
  for (const std::string& word : words) longest = std::max(longest, word.size());
  if (text.size() > COMMAND_TEXT_MAX || words.size() >= PAGER_ARG_SLOTS ||
      longest >= PAGER_ARG_SIZE) {
    error = dos::ERROR_BAD_ENVIRONMENT;
  } else {
    for (size_t i = 0; i < words.size(); ++i) {
      char* slot = slots[i].as<char>();
      std::memcpy(slot, words[i].c_str(), words[i].size() + 1);
    }
  }

  pc98::set_function_keys(p.machine, p.user_keys);
  OnScopeEnd take_back([&] {
    show_cursor(p, true);
    show_cursor(p, false);
    show_function_key_line(p, false);
    console_write(p, CONSOLE_ENTER);
    set_line_mode(p, 25);
    pc98::set_function_keys(p.machine, p.browse_keys);
    set_console_mode(p, 0, true);
  });
  set_line_mode(p, p.loop.initial_lines);
  if (p.loop.fkey_line_shown) show_function_key_line(p, true);
  console_write(p, CONSOLE_LEAVE);
  set_console_mode(p, 0, false);
  show_cursor(p, true);
  clear_screen(p);
  // Written as text, as the error line below: each line ends in CR LF.
  write_stderr(p, "% " + display_form(p, text) + "\r\n");

  int status = 0;
  if (error == dos::OK) {
    // The words after the first, joined by blanks, are the command tail.
    std::string tail;
    for (size_t i = 1; i < words.size(); ++i) {
      if (i > 1) tail += ' ';
      tail += slots[i].as<char>();
    }
    error = dos::exec_program(p.dos, slots[0].as<char>(), tail, status);
  }
  if (error == dos::OK && status == 0) return 0;
  // A pager that ran and failed leaves no error of its start: "Error 0", as the C library says.
  write_stderr(p, "kavri: " + start_error_text(error) + "\r\n");
  show_cursor(p, false);
  wait_any_key_after_command(p);
  return -1;
}

Step view(Program& p, const KeyPress&) {
  if (p.store.is_directory(p.view.cursor_index)) return Step::DETAILS;
  view_file(p);
  clear_screen(p);
  draw_title_line(p);
  draw_guide_line(p);
  return Step::REDRAW;
}

}  // namespace

const CommandRow VIEW_ROW = {
    "view", RowKey::CODE, &KeyTable::view, true, "the pager from PAGER2 instead of PAGER", view};

}  // namespace kavri
