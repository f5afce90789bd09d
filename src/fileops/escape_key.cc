// One poll per step, so a long command stays interruptible without waiting for a key.
#include "fileops/escape_key.h"

#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"

namespace kavri {
namespace {

// "\a強制中断されました。"
constexpr const char* INTERRUPTED =
    "\a\x8b\xad\x90\xa7\x92\x86\x92\x66\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42";

}  // namespace

bool escape_pressed(Program& p) {
  if (poll_key(p) != KEY_ESC) return false;
  console_write(p, "\x1b[43m");
  show_message(p, INTERRUPTED, "", 0);
  reset_attributes(p);
  return true;
}

}  // namespace kavri
