// The fixed texts of the screen frame as tests expect to read them back from VRAM.
#pragma once

#include <string>

namespace testing_support {

inline const std::string GUIDE =
    "RET:Select  C:opy  E:ra  M:ove  R:en  P:ath  S:ort  HELP:scr ref  K:byte ESC:END";
inline const std::string ALT_GUIDE =
    "HOME:Rev -:Mark cancel TAB:Show !:DOS G:Execute CLR:Change DIR D:RmDir   ESC:END";
// "何かキーを押して下さい。"
inline const std::string PRESS_ANY_KEY =
    "\x89\xbd\x82\xa9\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81"
    "\x42";
// "マークされたファイルがあります。"
inline const std::string QUIT_QUESTION =
    "\x83\x7d\x81\x5b\x83\x4e\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
    "\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42";

}  // namespace testing_support
