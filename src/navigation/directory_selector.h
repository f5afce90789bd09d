// The target directory selector: the subdirectories of one directory in the listing area, RET
// going down into the highlighted one or up to the parent, TAB choosing it. The copy and move
// prompts and the path prompt open it for a typed text ending in ";".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "navigation/cell_list.h"

namespace kavri {

inline constexpr int SELECTOR_CAPACITY = 100;  // names, leading entries included
// The leading entry of a drive's root, standing for the root itself.
inline constexpr std::string_view ROOT_ENTRY_TEXT = "[ Root Dir ]";

// Runs the selector from start (the start directory as typed, "." when nothing was typed
// before the ";"). 0 with the chosen directory's full path in result (at most 79 characters, no
// closing backslash except for a drive root); -1 when nothing was chosen: after ESC, and after
// RET on "[ Root Dir ]", result holds again what it held on entry; after a refused start
// directory, or a start drive that is not ready, it holds the converted start path.
int select_directory(Program& p, std::string& result, const std::string& start);

// The names the selector shows for one directory, in display case: the leading entries ("[
// Root Dir ]" in a drive's root, ".." and "." where the directory lists no ".." entry of its
// own), then its subdirectories in search order, or by name unless the sort order is none.
// The cells are the slots of the listing's layout; in the long layout a list of more than 40
// names takes the five columns of the short one, so that every name shows.
class SelectorList : public CellList {
 public:
  explicit SelectorList(Program& p) : p_(p) {}
  SelectorList(const SelectorList&) = delete;
  SelectorList& operator=(const SelectorList&) = delete;

  const std::string& name(int i) const { return names_[static_cast<size_t>(i)]; }
  bool is_root_entry(int i) const { return root_entry_ && i == 0; }
  // The directory had more subdirectories than the list holds; the first ones are shown.
  bool cut() const { return cut_; }

 protected:
  void draw_cell(int index, bool highlighted) override;

 private:
  friend int load_selector_list(Program& p, SelectorList& list, const std::string& path);
  Program& p_;
  std::vector<std::string> names_;
  bool root_entry_ = false;
  bool cut_ = false;
};

// Fills list for the directory path (a full path) and returns its last index; name 0 is
// highlighted. A directory that cannot be listed gives its leading entries alone.
int load_selector_list(Program& p, SelectorList& list, const std::string& path);
// "\" or "/" alone, or a drive letter, a colon and one "\" or "/".
bool is_root_path(std::string_view path);
// The attributes of path can be read and carry the directory bit.
bool is_directory_path(Program& p, const std::string& path);
// Row 2 from column 9: the display form of the path that TAB would return (base, a directory
// ending with a separator, followed by the highlighted name).
void draw_selector_choice(Program& p, const SelectorList& list, const std::string& base);
// Name i in its normal look and highlighted.
void draw_selector_name(Program& p, const SelectorList& list, int i);
void draw_selector_cursor(Program& p, const SelectorList& list, int i);

}  // namespace kavri
