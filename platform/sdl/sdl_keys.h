// The window's keys: SDL scan codes are USB HID usages, so the shared key table of
// platform/keymap.h takes them as they come.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/keymap.h"

KeyAction MapKey(SDL_Scancode scancode, uint16_t modifiers, BiosKey& key);
