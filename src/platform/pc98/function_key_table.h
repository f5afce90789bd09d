// The console driver's 386-byte key-definition table (INT DCh CL=0Ch/0Dh): 20 function-key
// slots of 16 bytes (f.1-f.10, then SHIFT+f.1-f.10) and 11 editing-key slots of 6 bytes.
// A slot holds the bytes its key sends, ended by NUL when shorter than the slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc98 {

inline constexpr int FUNCTION_KEY_TABLE_SIZE = 386;
inline constexpr int FUNCTION_KEY_SLOTS = 20;
inline constexpr int FUNCTION_KEY_SLOT_SIZE = 16;
inline constexpr int EDIT_KEY_OFFSET = 320;
inline constexpr int EDIT_KEY_SLOTS = 11;
inline constexpr int EDIT_KEY_SLOT_SIZE = 6;

using FunctionKeyTable = std::array<uint8_t, FUNCTION_KEY_TABLE_SIZE>;

// Editing keys in the order of their slots.
enum class EditKey : int {
  ROLL_UP = 0,
  ROLL_DOWN,
  INS,
  DEL,
  UP,
  LEFT,
  RIGHT,
  DOWN,
  HOME_CLR,
  HELP,
  SHIFT_HOME_CLR,
};

inline constexpr int function_key_offset(int slot) {
  return slot * FUNCTION_KEY_SLOT_SIZE;
}
inline constexpr int edit_key_offset(EditKey key) {
  return EDIT_KEY_OFFSET + static_cast<int>(key) * EDIT_KEY_SLOT_SIZE;
}

// The table the console holds when the program starts: the PC-98 MS-DOS defaults of the
// editing keys (INS ESC P, DEL ESC D, up 0Bh, left 08h, right 0Ch, down 0Ah, HOME/CLR 1Ah,
// SHIFT+HOME/CLR 1Eh; ROLL UP, ROLL DOWN and HELP empty) and empty function keys.
FunctionKeyTable default_function_keys();

// What a slot sends: its bytes up to the first NUL, at most up to the slot's last byte, which
// serves as its terminator (15 bytes for a function key, 5 for an editing key). A function-key
// slot whose first byte is FEh carries a 5-byte label and sends from byte 6 on. A slot number
// outside the table sends nothing.
std::string function_key_bytes(const FunctionKeyTable& table, int slot);
std::string edit_key_bytes(const FunctionKeyTable& table, EditKey key);

// What the function-key line shows for a slot: the 5-byte label of an FEh slot, otherwise the
// first FUNCTION_KEY_LABEL_WIDTH bytes the key sends (both up to a NUL).
inline constexpr int FUNCTION_KEY_LABEL_WIDTH = 6;
std::string function_key_label(const FunctionKeyTable& table, int slot);

}  // namespace pc98
