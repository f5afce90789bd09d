// The PC-98 console driver: every byte written to the console (INT 29h, or a DOS handle that
// is the console) goes through console_output, which writes text at the cursor, acts on
// control bytes and escape sequences, and keeps the BIOS work area in step.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc98/machine.h"

namespace pc98 {

// INT 29h: one byte to the console.
void console_output(Machine& machine, uint8_t byte);
// The same for a run of bytes, in order.
void console_output(Machine& machine, std::string_view bytes);

// The console's beep, as BEL written to it sounds: counted in console.bells and sounded by the
// host.
void sound_bell(Machine& machine);

// INT DCh CL=10h AH=03h: moves the console cursor (clamped to the scroll region).
void locate_cursor(Machine& machine, int column, int row);

// INT DCh CL=0Ch / CL=0Dh: read or replace the whole key-definition table.
void get_function_keys(const Machine& machine, FunctionKeyTable& table);
void set_function_keys(Machine& machine, const FunctionKeyTable& table);

}  // namespace pc98
