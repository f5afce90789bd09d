// Key reading without waiting (INT 21h 06h), the SHIFT bit of the keyboard firmware, the
// console's raw mode and break checking, and the handlers of INT 06h, 23h and 24h, which only
// return: here they are far pointers the machine keeps and never calls.
#include "console/keyboard_input.h"

#include <utility>

#include "platform/dos/dos.h"
#include "platform/pc98/keyboard.h"
#include "text/sjis.h"

namespace kavri {

uint16_t poll_key(Program& p) {
  if (p.loop.kept_key) return std::exchange(p.loop.kept_key, 0);
  const uint8_t key = dos::direct_console_input(p.dos);
  if (!text::is_lead_byte(key)) return key;
  const uint8_t next = dos::direct_console_input(p.dos);
  if (text::is_trail_byte(next)) return 0;  // a typed double-byte character is no key
  p.loop.kept_key = next;                   // a lone lead byte (DEL's FCh) is a key of its own
  return key;
}

uint16_t wait_key(Program& p) {
  uint16_t key;
  while ((key = poll_key(p)) == 0) {
  }
  return key;
}

// A poll may answer 0 while a key typed with SHIFT still waits for SHIFT to show; the flush
// goes on until nothing waits at all, so that no key typed before it survives.
void flush_keys(Program& p) {
  p.loop.kept_key = 0;
  while (poll_key(p) != 0 || pc98::console_input_waiting(p.machine)) {
  }
}

bool shift_held(Program& p) {
  return (pc98::shift_status(p.machine) & 0x01) != 0;
}

void set_console_mode(Program& p, uint16_t handle, bool raw) {
  uint16_t info = 0;
  if (dos::get_device_info(p.dos, handle, info) == 0 && (info & 0x80)) {
    uint16_t dl = static_cast<uint16_t>((info & 0xFF & ~0x20) | (raw ? 0x20 : 0));
    dos::set_device_info(p.dos, handle, dl);
  }
  dos::set_break_checking(p.dos, raw);
}

void ignore_interrupt(Program& p, uint8_t vector) {
  dos::set_vector(p.dos, vector, IRET_HANDLER);
}

void install_critical_error_handler(Program& p) {
  dos::set_vector(p.dos, 0x24, CRITICAL_ERROR_HANDLER);
}

}  // namespace kavri
