// The Home and Target lines, the display form of paths, the resolution of typed paths into
// the listing path, and the path prompt.
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

inline constexpr size_t TARGET_TAIL_MAX = 24;
inline constexpr size_t HOME_TAIL_MAX = 45;

// Backslashes outside double-byte characters become "/".
std::string& slash_separators(std::string& path);
// fold_name_case then slash_separators.
std::string display_form(const Program& p, const std::string& path);
// Full-path conversion: at most 79 characters; returns false (out left as far as it got) for
// a path too long or an invalid drive.
bool full_path(Program& p, const std::string& input, std::string& out);
// A typed path as a full path on a drive that is ready (or a network path); false after the
// reason was shown: "パスが長すぎます。" or the drive check's message.
bool typed_full_path(Program& p, const std::string& line, std::string& out);
// Row 2 "Target : " with the listed directory and mask, row 1 "Home   : " with the DOS
// current directory.
void draw_path_lines(Program& p, const std::string& list_dir, const std::string& mask);
// The listing path for input: a directory gets "\\*.*" (a drive root keeps its
// trailing backslash for the caller's mask). When input cannot be made a full path, out is
// left as it was (the listing stays); an empty out becomes the current directory.
void resolve_listing_path(Program& p, const std::string& input, std::string& out);
// 0 when goto_path holds a new path, -1 when nothing changes. A line ending in ";" opens the
// directory selector in the directory before it (the current one when there is none), which
// writes the chosen directory into goto_path. A new path also goes into the path history. A
// line of more than 99 characters, a path too long or a drive that does not exist gives a
// message and -1. After
// -1 the title line and separator are drawn again and the list area is blank, for the
// caller to draw the page into.
int prompt_for_path(Program& p, std::string& line, std::string& goto_path);

}  // namespace kavri
