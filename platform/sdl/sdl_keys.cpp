#include "platform/sdl/sdl_keys.h"

namespace {

struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t character, scanCode;
};

// Keys that give a key of their own regardless of NumLock. Character keys carry the
// PC scan code too, as the BIOS stores it.
constexpr ScancodeKey FixedKeys[] = {
    {SDL_SCANCODE_ESCAPE, 27, 0x01}, {SDL_SCANCODE_BACKSPACE, 8, 0x0E},
    {SDL_SCANCODE_RETURN, 13, 0x1C}, {SDL_SCANCODE_KP_ENTER, 13, 0x1C},
    {SDL_SCANCODE_HOME, 0, 0x47},    {SDL_SCANCODE_UP, 0, 0x48},
    {SDL_SCANCODE_PAGEUP, 0, 0x49},  {SDL_SCANCODE_LEFT, 0, 0x4B},
    {SDL_SCANCODE_RIGHT, 0, 0x4D},   {SDL_SCANCODE_END, 0, 0x4F},
    {SDL_SCANCODE_DOWN, 0, 0x50},    {SDL_SCANCODE_PAGEDOWN, 0, 0x51},
    {SDL_SCANCODE_INSERT, 0, 0x52},  {SDL_SCANCODE_DELETE, 0, 0x53},
    {SDL_SCANCODE_F1, 0, 0x3B},      {SDL_SCANCODE_F2, 0, 0x3C},
    {SDL_SCANCODE_F3, 0, 0x3D},      {SDL_SCANCODE_F4, 0, 0x3E},
    {SDL_SCANCODE_F5, 0, 0x3F},      {SDL_SCANCODE_F6, 0, 0x40},
    {SDL_SCANCODE_F7, 0, 0x41},      {SDL_SCANCODE_F8, 0, 0x42},
    {SDL_SCANCODE_F9, 0, 0x43},      {SDL_SCANCODE_F10, 0, 0x44},
    {SDL_SCANCODE_F11, 0, 0x85},     {SDL_SCANCODE_F12, 0, 0x86},
};

// The keypad's cursor keys, given while NumLock is off; with NumLock on the digits come
// as text.
constexpr ScancodeKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0, 0x47},      {SDL_SCANCODE_KP_8, 0, 0x48}, {SDL_SCANCODE_KP_9, 0, 0x49},
    {SDL_SCANCODE_KP_4, 0, 0x4B},      {SDL_SCANCODE_KP_6, 0, 0x4D}, {SDL_SCANCODE_KP_1, 0, 0x4F},
    {SDL_SCANCODE_KP_2, 0, 0x50},      {SDL_SCANCODE_KP_3, 0, 0x51}, {SDL_SCANCODE_KP_0, 0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0, 0x53},
};

}  // namespace

KeyAction MapKey(SDL_Scancode scancode, uint16_t modifiers, BiosKey& key) {
  bool alt = (modifiers & KMOD_ALT) != 0;
  bool shift = (modifiers & KMOD_SHIFT) != 0;
  bool numLock = (modifiers & KMOD_NUM) != 0;
  if (scancode == SDL_SCANCODE_RETURN && alt) return KeyAction::ToggleFullScreen;
  if (scancode == SDL_SCANCODE_TAB) {
    key = shift ? BiosKey{0, 0x0F} : BiosKey{9, 0x0F};
    return KeyAction::Key;
  }
  for (const ScancodeKey& k : FixedKeys)
    if (k.scancode == scancode) {
      key = BiosKey{k.character, k.scanCode};
      return KeyAction::Key;
    }
  if (numLock == shift)
    for (const ScancodeKey& k : KeypadKeys)
      if (k.scancode == scancode) {
        key = BiosKey{k.character, k.scanCode};
        return KeyAction::Key;
      }
  return KeyAction::None;
}
