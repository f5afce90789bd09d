// The Home line (row 1: the DOS current directory) and the Target line (row 2: the listed
// directory and pattern), the display form of paths, the full-path conversion, and the
// resolution of a given path into the listing path of the main loop.
#include "navigation/path_lines.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "fileops/drive_state.h"
#include "fileops/line_input.h"
#include "listing/entry_names.h"
#include "listing/path_scan.h"
#include "navigation/directory_selector.h"
#include "navigation/history_entries.h"
#include "platform/dos/dos.h"
#include "text/sjis.h"

namespace kavri {

namespace {

constexpr size_t FULL_PATH_MAX = 79;
constexpr size_t PROMPT_LINE_MAX = 99;  // the 100-byte line buffer of the prompt

// " パスを指定して下さい :"
constexpr const char* PATH_PROMPT =
    " \x83\x70\x83\x58\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2 :";
// "パスが長すぎます。"
constexpr const char* PATH_TOO_LONG =
    "\a\x83\x70\x83\x58\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42";
// "ドライブの準備ができていません。"
constexpr const char* DRIVE_NOT_READY =
    "\a\x83\x68\x83\x89\x83\x43\x83\x75\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";

enum class Conversion { OK, TOO_LONG, INVALID_DRIVE };

// The components of text between "\" and "/", reading double-byte characters as units.
std::vector<std::string> split_components(const std::string& text) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (text::is_lead_byte(c) && i + 1 < text.size()) {
      parts.back() += c;
      parts.back() += text[++i];
    } else if (is_path_separator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

void apply_components(std::vector<std::string>& path, const std::string& text) {
  for (const std::string& part : split_components(text)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Above the root there is nothing: the root stays.
      if (!path.empty()) path.pop_back();
      continue;
    }
    path.push_back(part);
  }
}

Conversion convert_full_path(Program& p, const std::string& input, std::string& out) {
  out.clear();
  std::string prefix;
  size_t pos = 0;
  int drive = 0;  // 1 = A
  if (input.size() >= 2 && input[1] == ':') {
    // Only a letter names a drive: "1:" is no name of a file here either.
    if (!std::isalpha(static_cast<unsigned char>(input[0]))) {
      out = input.substr(0, FULL_PATH_MAX);
      return Conversion::INVALID_DRIVE;
    }
    drive = std::toupper(static_cast<unsigned char>(input[0])) - 'A' + 1;
    prefix = input.substr(0, 2);
    pos = 2;
  } else if (input.size() >= 2 && is_path_separator(input[0]) && is_path_separator(input[1])) {
    // A network name: server and share form the root.
    std::vector<std::string> parts;
    apply_components(parts, input.substr(2));
    out = "\\\\";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    if (out.size() > FULL_PATH_MAX) return Conversion::TOO_LONG;
    return Conversion::OK;
  } else {
    drive = dos::get_current_drive(p.dos) + 1;
    prefix = std::string(1, static_cast<char>('A' + drive - 1)) + ":";
  }
  std::string current;
  if (dos::get_current_directory(p.dos, drive, current) != dos::OK) {
    out = input.substr(0, FULL_PATH_MAX);
    return Conversion::INVALID_DRIVE;
  }
  std::vector<std::string> parts;
  const std::string rest = input.substr(pos);
  if (rest.empty() || !is_path_separator(rest[0])) apply_components(parts, current);
  apply_components(parts, rest);
  out = prefix + "\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  if (out.size() > FULL_PATH_MAX) {
    out.resize(FULL_PATH_MAX);
    return Conversion::TOO_LONG;
  }
  return Conversion::OK;
}

void write_path_row(Program& p, int row, const std::string& text) {
  console_write(p, "\x1b[4m");
  locate_cursor(p, Column{0}, Row{row});
  console_write(p, "\x1b[0K");
  std::string line = text;
  line.resize(80, ' ');
  put_text_at(p, Column{0}, Row{row}, line, ATTR_WHITE_UNDERLINE);
  reset_attributes(p);
}

bool is_drive_root(const std::string& path) {
  return path.size() == 3 && path[1] == ':' && is_path_separator(path[2]);
}

}  // namespace

std::string& slash_separators(std::string& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (text::is_lead_byte(path[i])) {
      ++i;
    } else if (path[i] == '\\') {
      path[i] = '/';
    }
  }
  return path;
}

std::string display_form(const Program& p, const std::string& path) {
  std::string folded = fold_name_case(p, path);
  return slash_separators(folded);
}

bool full_path(Program& p, const std::string& input, std::string& out) {
  return convert_full_path(p, input, out) == Conversion::OK;
}

bool typed_full_path(Program& p, const std::string& line, std::string& out) {
  switch (convert_full_path(p, line, out)) {
    case Conversion::TOO_LONG:
      show_message(p, PATH_TOO_LONG, "", 0);
      return false;
    case Conversion::INVALID_DRIVE: {
      const char letter = line.size() >= 2 && line[1] == ':'
                              ? line[0]
                              : static_cast<char>('A' + dos::get_current_drive(p.dos));
      // The drive check says why; should it find the drive usable after all, say it here.
      if (check_drive(p, letter, DRIVE_READY) != DriveCheck::NOT_READY)
        show_message(p, DRIVE_NOT_READY, "", 0);
      return false;
    }
    case Conversion::OK:
      break;
  }
  const bool network = is_path_separator(out[0]);
  return network || check_drive(p, out[0], DRIVE_READY) != DriveCheck::NOT_READY;
}

void draw_path_lines(Program& p, const std::string& list_dir, const std::string& mask) {
  const std::string target = path_tail(list_dir + mask, TARGET_TAIL_MAX);
  write_path_row(p, 2, "Target : " + display_form(p, target));

  std::string current;
  const int drive = dos::get_current_drive(p.dos);
  if (dos::get_current_directory(p.dos, drive + 1, current) == dos::OK) {
    const std::string home = std::string(1, static_cast<char>('A' + drive)) + ":\\" + current;
    write_path_row(p, 1, "Home   : " + display_form(p, path_tail(home, HOME_TAIL_MAX)));
  } else {
    write_path_row(p, 1, "Home   : ");
  }
}

void resolve_listing_path(Program& p, const std::string& input, std::string& out) {
  std::string full;
  // Leading blanks name nothing, as at the path prompt: a path of blanks alone is no path.
  if (!full_path(p, skip_leading_spaces(input), full)) {
    // A path too long or on a drive that does not exist names nothing to show: the listing
    // stays where it was, and before the first listing the current directory is shown.
    if (!out.empty()) return;
    if (!full_path(p, "", full)) return;
  }
  out = full;
  if (out.find_first_of("*?") != std::string::npos) return;
  uint16_t attr = 0;
  if (dos::get_attributes(p.dos, out, attr) != dos::OK || !(attr & dos::ATTR_DIRECTORY)) return;
  if (is_drive_root(out)) return;
  out += "\\*.*";
}

namespace {

// What the typed line asks for: 0 with goto_path set, -1 when nothing changes.
int take_typed_path(Program& p, const std::string& line, std::string& goto_path) {
  if (line.empty()) return -1;
  // A longer line is refused rather than cut: a cut path would name some other place.
  if (line.size() > PROMPT_LINE_MAX) {
    show_message(p, PATH_TOO_LONG, "", 0);
    return -1;
  }
  // A path ending in ";" opens the directory selector in the directory before it.
  if (last_single_byte(line) == ';') {
    std::string start = line.substr(0, line.size() - 1);
    if (start.empty()) start = ".";
    if (select_directory(p, goto_path, start) != 0) return -1;
    history_add(p, goto_path);
    return 0;
  }

  std::string target;
  if (!typed_full_path(p, line, target)) return -1;
  goto_path = target;
  history_add(p, goto_path);
  return 0;
}

}  // namespace

int prompt_for_path(Program& p, std::string& line, std::string& goto_path) {
  open_message_line(p);
  console_write(p, PATH_PROMPT);
  show_cursor(p, true);
  line.clear();
  read_line(p, line);
  show_cursor(p, false);
  line = skip_leading_spaces(line);
  const int result = take_typed_path(p, line, goto_path);
  // After -1 the main loop redraws only the listing and its fields, so what the selector drew
  // over the list area goes and the title line is drawn again here; after 0 the next read draws
  // them anyway.
  if (result != 0) {
    draw_title_line(p);
    clear_list_area(p);
  }
  return result;
}

}  // namespace kavri
