// The emulated PC-98 as the program sees it: text VRAM, BIOS work area, the console driver's
// state and key-definition table, the console input buffer and SHIFT, and the interrupt
// vectors the program replaces. One instance per run; tests make their own.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/pc98/bios_work_area.h"
#include "platform/pc98/console_state.h"
#include "platform/pc98/function_key_table.h"
#include "platform/pc98/host.h"
#include "platform/pc98/key_event.h"
#include "platform/pc98/text_vram.h"

namespace pc98 {

// A far pointer as INT 21h 35h returns it; the handlers behind them never run here.
using Vector = uint32_t;

struct Machine {
  TextVram vram;
  BiosWorkArea bios;
  ConsoleState console;
  FunctionKeyTable keys = default_function_keys();  // in force in the console driver
  std::deque<uint8_t> input;  // console input: key bytes and console reports, oldest first
  // Host keys fetched but not yet turned into input bytes: each becomes bytes only when the
  // input is empty, so that SHIFT can change between two keys.
  std::deque<KeyEvent> key_events;
  bool shift = false;                  // SHIFT as INT 18h reports it
  bool shift_release_pending = false;  // inferred SHIFT: release at the next empty poll
  // The last poll answered no key while SHIFT was down; a shifted key is delivered only after
  // such a poll, so that a loop waiting on SHIFT sees SHIFT before the key.
  bool shift_idle_poll = false;
  std::array<Vector, 256> vectors{};
  bool break_checking = false;  // INT 21h 33h
  bool console_raw = false;     // raw bit of the console device (INT 21h 44h)
  // CTRL+Z (1Ah) typed at the host keyboard suspends the program, as a terminal program does
  // (the host's job control), instead of reaching it. A program whose commands take 1Ah turns
  // it off at start-up, so that the command wins.
  bool suspend_key = true;
  Host* host = nullptr;  // where the screen is shown and keys come from

  // Idle detection for poll_console_byte: when the program has done nothing but poll for a
  // few milliseconds, a poll sleeps in the host until input comes instead of spinning.
  std::chrono::steady_clock::time_point idle_since{};
  bool idle = false;
  uint64_t idle_screen = 0;  // VRAM generation and cursor when the idle time began
  // When the host last showed the screen; a program busy without polling is shown again after
  // a few tens of milliseconds (note_activity). The blank screen counts as shown when the
  // machine is made, so that a start is not shown before it has drawn for a while.
  std::chrono::steady_clock::time_point last_present = std::chrono::steady_clock::now();
};

}  // namespace pc98
