// Everything one run of the program owns, passed to every operation: the machine it runs on,
// the settings, the key tables, the entry store and view, the path history, and the main
// loop's buffers.
// Tests build one on a headless machine and throw it away.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/entry_store.h"
#include "core/key_table.h"
#include "core/listing_view.h"
#include "core/loop_state.h"
#include "core/path_history.h"
#include "core/settings.h"
#include "platform/dos/dos_state.h"
#include "platform/pc98/function_key_table.h"
#include "platform/pc98/machine.h"

namespace kavri {

inline constexpr int KEY_DEFINITIONS = 20;

struct Program {
  Program(pc98::Machine& m, dos::Dos& d)
      : machine(m), dos(d), keys(key_table()), store(d), history(d) {}

  pc98::Machine& machine;
  dos::Dos& dos;
  Settings settings;
  std::string program_dir;  // drive and directory of the program file, with the backslash
  uint32_t process_id = 0;  // the host process, for the names of temporary files
  KeyTable keys;
  pc98::FunctionKeyTable user_keys{}, browse_keys{}, command_keys{};
  std::array<std::string, KEY_DEFINITIONS> key_definitions;  // from kavkey.def
  EntryStore store;
  ListingView view;
  LoopState loop;
  PathHistory history;
  // A line for the host's standard error once the screen has been given back ("" none).
  std::string exit_notice;
  // The copy engine's two 1,024-byte buffers, kept for the whole run: the target read back,
  // and the verified copy's buffer when the heap has no larger one.
  std::array<uint8_t, 1024> readback_buffer{}, verify_reserve{};
};

}  // namespace kavri
