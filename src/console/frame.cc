// The screen frame: row 0 the title, row 23 the separator, row 24 the guide line that doubles
// as the message and prompt line. Messages are written at the cursor after the row has been
// blanked; every operation that leaves a message there either redraws the guide or returns
// to a caller that does.
#include "console/frame.h"

#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "platform/dos/dos.h"
#include "text/sjis.h"

namespace kavri {
namespace {

constexpr std::string_view TITLE_TEMPLATE =
    "Kavri/286 2.10                                                             nb/tk";
// The version-control ident string; the title shows its revision and date.
constexpr std::string_view IDENT = "@(#) $Header: kavri.cv  3.82b 93/ 1/30 18:30:50  nb/tk  Exp $";
constexpr size_t IDENT_MARKER = 5;
constexpr size_t REVISION_AT = 19, REVISION_LENGTH = 5, DATE_AT = 25, DATE_LENGTH = 8;

constexpr std::string_view GUIDE_LINE =
    "RET:Select  C:opy  E:ra  M:ove  R:en  P:ath  S:ort  HELP:scr ref  K:byte ESC:END";
constexpr std::string_view ALT_GUIDE_LINE =
    "HOME:Rev -:Mark cancel TAB:Show !:DOS G:Execute CLR:Change DIR D:RmDir   ESC:END";
// "何かキーを押して下さい。"
constexpr std::string_view PRESS_ANY_KEY =
    "\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81"
    "\x42";
constexpr std::string_view BLANK_ROW =
    "                                                                                ";
constexpr std::string_view YES_NO_SUFFIX = "\x1b[0m RET(yes) / else(no) ";
constexpr size_t QUESTION_MAX = 73;
// " ヒープ領域が確保できませんでした。ただちに終了してください。"
constexpr std::string_view HEAP_FAILURE =
    " \x83\x71\x81\x5b\x83\x76\x97\xcc\x88\xe6\x82\xaa\x8a\x6d\x95\xdb\x82\xc5\x82\xab\x82\xdc\x82"
    "\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42"
    "\x82\xbd\x82\xbe\x82\xbf\x82\xc9\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82"
    "\xa2\x81\x42";
// "\a\x1b[43mマークされたファイルがあります。\x1b[0m 終了していいですか : esc(yes) / else(no) "
constexpr std::string_view QUIT_QUESTION =
    "\a\x1b["
    "43m\x83\x7d\x81\x5b\x83\x4e\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
    "\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42"
    "\x1b[0m \x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xa2\x82\xa2\x82\xc5\x82\xb7\x82\xa9 : esc(yes) / "
    "else(no) ";

static_assert(TITLE_TEMPLATE.size() == 80 && GUIDE_LINE.size() == 80 &&
              ALT_GUIDE_LINE.size() == 80 && BLANK_ROW.size() == 80);

}  // namespace

void draw_title_line(Program& p) {
  std::string title(TITLE_TEMPLATE);
  std::string_view header = IDENT.substr(IDENT_MARKER);
  title.replace(10, REVISION_LENGTH, header.substr(REVISION_AT, REVISION_LENGTH));
  title.replace(66, DATE_LENGTH, header.substr(DATE_AT, DATE_LENGTH));
  put_text_at(p, Column{0}, Row{0}, title, ATTR_WHITE_UNDERLINE);
  console_write(p, "\x1b[4m");
  locate_cursor(p, Column{0}, Row{23});
  console_write(p, BLANK_ROW);
  reset_attributes(p);
}

void draw_guide_line(Program& p) {
  put_text_at(p, Column{0}, Row{24}, GUIDE_LINE, ATTR_WHITE);
}

void draw_alt_guide_line(Program& p) {
  put_text_at(p, Column{0}, Row{24}, ALT_GUIDE_LINE, ATTR_WHITE);
}

void clear_list_area(Program& p) {
  for (int row = 3; row <= 22; ++row) put_text_at(p, Column{0}, Row{row}, BLANK_ROW, ATTR_WHITE);
}

void clear_bottom_line(Program& p) {
  locate_cursor(p, Column{0}, Row{24});
  console_write(p, "\x1b[0K");
  locate_cursor(p, Column{0}, Row{24});
}

void open_message_line(Program& p) {
  put_text_at(p, Column{0}, Row{24}, BLANK_ROW, ATTR_WHITE);
  locate_cursor(p, Column{0}, Row{24});
}

void wait_any_key(Program& p) {
  put_text_at(p, Column{56}, Row{24}, PRESS_ANY_KEY, ATTR_YELLOW_REVERSE_BLINK);
  wait_key(p);
}

void wait_any_key_after_command(Program& p) {
  put_text_at(p, Column{55}, Row{23}, PRESS_ANY_KEY, ATTR_YELLOW_REVERSE_BLINK);
  wait_key(p);
}

bool ask_yes_no(Program& p, std::string_view question) {
  // All the program's questions fit; a longer one is cut at a character boundary rather
  // than overrunning the 104-byte prompt.
  question = question.substr(0, text::whole_prefix(question, QUESTION_MAX));
  std::string text = "\x1b[43m";
  text.append(question).append(YES_NO_SUFFIX);
  open_message_line(p);
  write_stderr(p, text);
  flush_keys(p);
  show_cursor(p, true);
  uint16_t key = wait_key(p);
  show_cursor(p, false);
  if (key == KEY_RET || key == 'y' || key == 'Y') {
    draw_guide_line(p);
    return true;
  }
  return false;
}

void show_message(Program& p, std::string_view format, std::string_view argument,
                  size_t max_length) {
  // The end of a long argument is kept. When the cut falls inside a double-byte character,
  // that character is dropped whole, so no stray trail byte shows as a wrong character.
  if (argument.size() > max_length) {
    argument = argument.substr(text::boundary_at_or_after(argument, argument.size() - max_length));
  }
  std::string text(format);
  size_t slot = text.find("%s");
  if (slot != std::string::npos) text.replace(slot, 2, argument);
  open_message_line(p);
  write_stderr(p, text);
  wait_any_key(p);
  draw_guide_line(p);
}

void show_heap_failure(Program& p) {
  clear_bottom_line(p);
  console_write(p, "\x1b[43m");
  console_write(p, HEAP_FAILURE);
  reset_attributes(p);
  wait_any_key(p);
  draw_guide_line(p);
}

QuitChoice confirm_quit(Program& p) {
  if (!p.store.any_marked()) return QUIT_PLAIN;
  uint16_t key = KEY_ESC;
  if (p.settings.quit_confirmation) {
    open_message_line(p);
    console_write(p, QUIT_QUESTION);
    flush_keys(p);
    show_cursor(p, true);
    key = wait_key(p);
    show_cursor(p, false);
    draw_guide_line(p);
  }
  if (key != KEY_ESC && key != 'y' && key != 'Y') return QUIT_CANCEL;
  uint16_t info = 0;
  bool to_console =
      dos::get_device_info(p.dos, 1, info) != dos::OK || (info & dos::DEVICE_IS_CHAR) != 0;
  if (to_console) return QUIT_PLAIN;
  return shift_held(p) ? QUIT_LIST_PATHS : QUIT_LIST_NAMES;
}

}  // namespace kavri
