// The check for ESC between the steps of a long command (copy, move, delete, tree removal, a
// command line run on each marked file).
#pragma once

#include "core/program.h"

namespace kavri {

// Polls the keyboard once. ESC shows "強制中断されました。" with its key wait and returns
// true; any other key is consumed and, like no key at all, gives false.
bool escape_pressed(Program& p);

}  // namespace kavri
