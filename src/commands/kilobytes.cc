// K: sizes, the marked sum and the free space in bytes or in kilobytes.
#include "commands/command_rows.h"

namespace kavri {
namespace {

Step kilobytes(Program& p, const KeyPress&) {
  p.settings.kilobyte_sizes = !p.settings.kilobyte_sizes;
  return p.settings.detail_layout ? Step::PAGE : Step::STATUS;
}

}  // namespace

const CommandRow KILOBYTES_ROW = {"kilobytes", RowKey::CODE, &KeyTable::kilobytes,
                                  true,        "",           kilobytes};

}  // namespace kavri
