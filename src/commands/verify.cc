// V: copies read back and compared, or not; the title's "nb/tk" shows it reversed when on.
#include "commands/command_rows.h"
#include "console/screen_writer.h"

namespace kavri {
namespace {

Step verify(Program& p, const KeyPress&) {
  p.settings.verify_copies = !p.settings.verify_copies;
  put_text_at(p, Column{75}, Row{0}, "nb/tk",
              p.settings.verify_copies ? ATTR_WHITE_REVERSE : ATTR_WHITE_UNDERLINE);
  return Step::POLL;
}

}  // namespace

const CommandRow VERIFY_ROW = {"verify", RowKey::CODE, &KeyTable::verify, false, "", verify};

}  // namespace kavri
