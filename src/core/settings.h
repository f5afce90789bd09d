// The nine option settings of a run, flipped by KAVOPT and the command-line letters.
#pragma once

namespace kavri {

struct Settings {
  bool upper_case_names = false;    // C
  int sort_order = 0;               // S: SortMode 0-4
  bool kilobyte_sizes = false;      // K
  bool detail_layout = false;       // L
  bool confirm_erase_move = false;  // E
  bool verify_copies = false;       // V
  bool quit_confirmation = true;    // Q
  bool remove_trees = false;        // R
  bool force_read_only = false;     // F
};

}  // namespace kavri
