// !: the command interpreter for the user until EXIT, with the listing as it was afterwards.
// While it runs, f·10 types EXIT (without a RET) on the PC-98 keyboard.
#include <algorithm>

#include "commands/child_console.h"
#include "commands/command_rows.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "core/on_scope_end.h"
#include "navigation/path_lines.h"
#include "platform/pc98/console_driver.h"

namespace kavri {
namespace {

constexpr int EXIT_KEY_SLOT = 9;  // f·10
constexpr std::string_view EXIT_TEXT = "EXIT";

void run_shell(Program& p, const std::string& mask) {
  {
    // A copy is changed, so the user's own key table keeps its text for f·10.
    pc98::FunctionKeyTable keys = p.user_keys;
    const auto slot = keys.begin() + pc98::function_key_offset(EXIT_KEY_SLOT);
    // The whole slot is zeroed first. EXIT fills only four bytes, and the rest of a longer user
    // text would otherwise follow it.
    std::fill_n(slot, pc98::FUNCTION_KEY_SLOT_SIZE, 0);
    std::copy(EXIT_TEXT.begin(), EXIT_TEXT.end(), slot);
    pc98::set_function_keys(p.machine, keys);
    // Set up before the screen is handed over, so it runs at the end of the block however the
    // shell is left. The inner block ends before the clearing and drawing below, which therefore
    // happen with the console mode, 25 lines and function keys of the browser restored.
    OnScopeEnd take_back([&] {
      set_console_mode(p, 0, true);
      console_write(p, CONSOLE_ENTER);
      set_line_mode(p, 25);
      pc98::set_function_keys(p.machine, p.browse_keys);
      show_cursor(p, true);
      show_cursor(p, false);
      show_function_key_line(p, false);
    });
    set_line_mode(p, p.loop.initial_lines);
    if (p.loop.fkey_line_shown) show_function_key_line(p, true);
    console_write(p, CONSOLE_LEAVE);
    clear_screen(p);
    console_write(p, "Type key EXIT to return.\r\n");
    show_cursor(p, true);
    set_console_mode(p, 0, false);
    run_command_line(p, {});
  }
  clear_screen(p);
  draw_title_line(p);
  draw_guide_line(p);
  draw_path_lines(p, p.loop.list_dir, mask);
}

// REDRAW shows the entries already held. Files the user changed in the shell appear only after the
// directory is read again.
Step shell(Program& p, const KeyPress&) {
  run_shell(p, p.loop.list_mask);
  return Step::REDRAW;
}

}  // namespace

const CommandRow SHELL_ROW = {"shell", RowKey::CODE, &KeyTable::shell, false, "", shell};

}  // namespace kavri
