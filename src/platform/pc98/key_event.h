// What a back end delivers from the host keyboard: PC-98 keys, already decoded. Text is in
// CP932 (a control key such as CTRL+C arrives as its byte, ESC as 1Bh, RET as 0Dh, the
// host's Backspace as 08h); the editing and function keys are sent through the key table.
#pragma once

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
};

struct KeyEvent {
  KeyKind kind = KeyKind::TEXT;
  std::string bytes;   // for TEXT
  int number = 0;      // for FUNCTION: 1-10
  bool shift = false;  // the key came with SHIFT held
};

}  // namespace pc98
