// What a back end delivers from the host keyboard: PC-98 keys, already decoded. Text is in
// CP932 (a control key such as CTRL+C arrives as its byte, ESC as 1Bh, RET as 0Dh, the
// host's Backspace as 08h); the editing and function keys are sent through the key table.
//
// Pasted text travels apart from typed keys, as one PASTE event holding the whole paste in
// CP932: its first line, without control bytes, at most PASTE_MAX bytes. The machine keeps it
// in its queue of key events like a key; the line editor (INT 21h 0Ah) takes it and types it
// into the line, while a key poll or a byte read (INT 21h 06h, 08h) drops it whole with a
// beep, so that pasted text never runs commands.
#pragma once

#include <cstddef>
#include <string>

namespace pc98 {

enum class KeyKind {
  TEXT,       // bytes: one CP932 character or control byte
  ROLL_UP,    // PageUp
  ROLL_DOWN,  // PageDown
  INS,        // Insert
  DEL,        // Delete
  UP,
  LEFT,
  RIGHT,
  DOWN,
  HOME_CLR,       // Home (with shift: SHIFT+HOME/CLR)
  HELP,           // End
  FUNCTION,       // F1-F10 (number 1-10), shifted when shift is set
  SHIFT_PRESS,    // the SHIFT key itself went down (terminals that report it)
  SHIFT_RELEASE,  // ... and came up again
  PASTE,          // bytes: pasted text (see above)
};

// The most bytes of CP932 text a paste carries: more than the longest line DOS reads.
inline constexpr size_t PASTE_MAX = 256;

struct KeyEvent {
  KeyKind kind = KeyKind::TEXT;
  std::string bytes;   // for TEXT and PASTE
  int number = 0;      // for FUNCTION: 1-10
  bool shift = false;  // the key came with SHIFT held
};

}  // namespace pc98
