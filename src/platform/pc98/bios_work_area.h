// The bytes of the PC-98 BIOS work area that programs read, kept in step with the console.
#pragma once

#include <cstdint>

namespace pc98 {

struct BiosWorkArea {
  uint8_t b0501 = 0x00;  // 0000:0501h, bit 3: high-resolution machine (never, here)
  uint8_t b0712 = 23;    // 0000:0712h: last row of the scroll region (the key line is shown)
  uint8_t b0713 = 0x01;  // 0000:0713h, bit 0: 25-line mode (1) or 20-line mode (0)
  uint8_t b053a = 0x00;  // 0000:053Ah: shift-key status, bit 0 SHIFT (INT 18h AH=02h)
};

}  // namespace pc98
