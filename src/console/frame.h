// The fixed screen frame (title, separator, guide lines, list area) and the shared message,
// key-wait and question operations of row 24, with the quit confirmation.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

enum QuitChoice { QUIT_CANCEL = 0, QUIT_PLAIN = 1, QUIT_LIST_NAMES = 2, QUIT_LIST_PATHS = 3 };

void draw_title_line(Program& p);
void draw_guide_line(Program& p);
void draw_alt_guide_line(Program& p);
void clear_list_area(Program& p);
void clear_bottom_line(Program& p);
void open_message_line(Program& p);
void wait_any_key(Program& p);
void wait_any_key_after_command(Program& p);
// True for RET, "y" or "Y".
bool ask_yes_no(Program& p, std::string_view question);
// format holds at most one "%s", replaced by argument cut from the front to max_length bytes.
void show_message(Program& p, std::string_view format, std::string_view argument,
                  size_t max_length);
void show_heap_failure(Program& p);
QuitChoice confirm_quit(Program& p);

}  // namespace kavri
