// The window's keys: SDL scan codes are USB HID usages, so the shared key table of
// platform/keymap.h takes them as they come.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/keymap.h"

KeyAction MapKey(SDL_Scancode scancode, uint16_t modifiers, BiosKey& key);

// The window's key and text events as keys of the BIOS buffer. SDL sends the text that
// a character key types as an event of its own, right after the key's: that text is
// typed only when the key was pressed without Alt, Ctrl or Super, since with them a
// letter is a shortcut (the window manager's, or nobody's) and never the letter itself.
class WindowKeys {
 public:
  using Push = void (*)(uint8_t character, uint8_t scanCode, bool repeat);

  // A key-down event: the key's own BIOS key, if it has one, goes to push. Returns what
  // the key does.
  KeyAction KeyDown(const SDL_KeyboardEvent& e, Push push);
  // A text-input event: its characters go to push, unless the key that typed it was
  // held with Alt, Ctrl or Super.
  void Text(const SDL_TextInputEvent& e, Push push);

 private:
  bool textIsRepeat_ = false;  // the text that comes next was typed by auto-repeat
  bool textIsTyped_ = true;    // and by a key without Alt, Ctrl or Super
};
