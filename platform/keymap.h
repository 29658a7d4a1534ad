// How a key pressed on a modern keyboard becomes a key of the BIOS buffer, shared by the
// window and the browser page. Keys are named by physical key (USB HID usage, which is
// also how SDL numbers its scan codes and what KeyboardEvent.code names), so that no
// keyboard layout changes the extended keys.
#pragma once

#include <cstdint>
#include <string_view>

struct BiosKey {
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
};

enum class KeyAction {
  None,              // the key gives nothing of its own (characters come as text)
  Key,               // push the BiosKey
  ToggleFullScreen,  // Alt+Enter, kept from the program
};

// The physical keys the program knows, by their USB HID usage.
enum class KeyUsage : uint16_t {
  None = 0,
  Return = 0x28,
  Escape = 0x29,
  Backspace = 0x2A,
  Tab = 0x2B,
  F1 = 0x3A,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Insert = 0x49,
  Home,
  PageUp,
  Delete,
  End,
  PageDown,
  Right,
  Left,
  Down,
  Up,
  KeypadEnter = 0x58,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Keypad0,
  KeypadPeriod,
};

struct KeyModifiers {
  bool shift = false, alt = false, ctrl = false, numLock = false;
};

// The keypad gives the cursor keys while NumLock is off (Shift inverts NumLock, as on
// the PC); with NumLock on its digits come as text.
KeyAction MapKey(KeyUsage key, KeyModifiers modifiers, BiosKey& out);

// The physical key a browser's KeyboardEvent.code names; None for keys the program
// takes no extended key from.
KeyUsage KeyUsageOfCode(std::string_view code);

// The character a browser's KeyboardEvent.key types: the key itself when it is one
// character, nothing for names such as "Enter" or "Shift".
std::string_view TypedCharacter(std::string_view key);
