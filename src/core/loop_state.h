// The main loop's path buffers and the console state found at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kavri {

inline constexpr size_t PATH_BUFFER = 100;  // bytes including the NUL
inline constexpr size_t CURSOR_NAME_BUFFER = 20;
inline constexpr size_t LEFT_DIR_BUFFER = 80;
// The execute command's stored line at the start of a run: "less @" filled with blanks to 52.
inline constexpr const char* INITIAL_LAST_COMMAND =
    "less @                                              ";

struct LoopState {
  std::string goto_path;  // the path to show next; empty: the DOS current directory
  std::string list_spec;  // full path with mask, e.g. A:\DIR\*.*
  std::string list_dir;   // directory part of list_spec, ending with a backslash
  std::string list_mask = "*.*";
  std::string work_path;             // scratch
  std::string cursor_name;           // at most 19 bytes
  std::string left_dir;              // at most 79 bytes
  std::string following_entry_name;  // at most 12 bytes
  uint16_t kept_key = 0;             // a byte read after a lone lead byte, for the next poll
  // Row 24 holds the not-found message of the last reading: the guide line comes back with
  // the next key instead of covering the message before anyone could read it.
  bool message_on_guide_row = false;
  int saved_stdout = -1;  // duplicate of handle 1 when it was redirected, else -1
  int con_handle = -1;    // the "CON" stream opened for handle 1 meanwhile
  bool fkey_line_shown = false;
  int initial_lines = 25;
  uint32_t saved_vector_06 = 0, saved_vector_23 = 0, saved_vector_24 = 0;
  // The six 100-byte buffers taken from the program's small heap at start-up (work_path,
  // list_spec, goto_path, the split copy, list_mask, list_dir), given back at the end.
  std::array<void*, 6> heap_buffers{};
  // The last line typed at the execute prompt, kept for the whole run.
  std::string last_command = INITIAL_LAST_COMMAND;
};

}  // namespace kavri
