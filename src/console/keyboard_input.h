// Key reading without waiting, the SHIFT test, the console mode and the interrupt handlers.
#pragma once

#include <cstdint>

#include "core/program.h"

namespace kavri {

inline constexpr uint16_t KEY_ESC = 0x1B;
inline constexpr uint16_t KEY_RET = 0x0D;
inline constexpr uint16_t KEY_SPACE = 0x20;

// Far pointers (segment << 16 | offset) of the program's handlers as the vectors hold them:
// the IRET byte that serves INT 06h and 23h, and the critical-error handler of INT 24h.
inline constexpr uint32_t IRET_HANDLER = 0x0F00'0010;
inline constexpr uint32_t CRITICAL_ERROR_HANDLER = 0x0F00'0012;

// INT 21h 06h DL=FFh: the next key code, 0 when none is waiting. A typed double-byte
// character is taken whole and answers 0, so its trail byte (often an ASCII letter) is never
// read as a command key; a lone lead byte (DEL's FCh) is a key of its own.
uint16_t poll_key(Program& p);
uint16_t wait_key(Program& p);
void flush_keys(Program& p);
// INT 18h AH=02h bit 0.
bool shift_held(Program& p);
void set_console_mode(Program& p, uint16_t handle, bool raw);
void ignore_interrupt(Program& p, uint8_t vector);
void install_critical_error_handler(Program& p);

}  // namespace kavri
