// The PC-98 keyboard over a host: key events from the back end become console input bytes
// through the installed key-definition table, and SHIFT follows the host (real state or
// inferred from shifted keys). A paste reaches only the line editor; every other read drops
// it with a beep. CTRL+Z suspends the program where the machine says so (suspend_key).
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc98/key_event.h"
#include "platform/pc98/machine.h"

namespace pc98 {

// Puts the bytes one key sends into the console input buffer and updates SHIFT.
void feed_key(Machine& machine, const KeyEvent& event);

// Fetches waiting host keys (presenting the screen first); they become input bytes one key at
// a time as the program polls. When the program has only polled for a few milliseconds, waits
// in the host until a key, a resize or a signal comes instead of returning at once, so that an
// idle program costs nothing.
void pump_host_keys(Machine& machine);

// Marks that the program did something other than poll: the next empty polls do not wait.
// A program that works for a while without polling has its screen shown every few tens of
// milliseconds from here, so that a long operation shows its messages as they come.
void note_activity(Machine& machine);

// The next console input byte, or -1 when none is waiting (never blocks for long). The poll in
// which SHIFT goes down, and the first poll that meets a key typed with SHIFT, answer -1: the
// key comes at the next poll, while shift_status already shows SHIFT. Inferred SHIFT is
// released by the first poll that finds no key waiting.
int poll_console_byte(Machine& machine);
// Waits for the next console input byte, sleeping in the host meanwhile. Without a host, and
// with nothing waiting, returns ESC at once. Both drop a paste whole, with a beep.
uint8_t wait_console_byte(Machine& machine);
// The line editor's wait: the next console input byte as wait_console_byte gives it, or -1
// with the text of a paste (CP932, no control bytes) in paste.
int wait_line_input(Machine& machine, std::string& paste);

// True while input bytes or fetched keys wait (a poll may still answer -1 for SHIFT's sake).
bool console_input_waiting(const Machine& machine);

// INT 18h AH=02h: the shift-key status byte (bit 0 SHIFT).
uint8_t shift_status(Machine& machine);

}  // namespace pc98
