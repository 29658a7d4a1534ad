// How a key pressed in the window becomes a key of the BIOS buffer. Kept apart from the
// window so that the table can be checked without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

struct BiosKey {
  uint8_t character;  // 0 for an extended key
  uint8_t scanCode;
};

enum class KeyAction {
  None,              // the key gives nothing of its own (characters come from text input)
  Key,               // push the BiosKey
  ToggleFullScreen,  // Alt+Enter, kept from the program
};

// By physical key, so that no keyboard layout changes the extended keys. The keypad
// gives the cursor keys while NumLock is off (Shift inverts NumLock, as on the PC).
KeyAction MapKey(SDL_Scancode scancode, uint16_t modifiers, BiosKey& key);
