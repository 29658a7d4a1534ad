#include "platform/sdl/sdl_keys.h"

#include "platform/cp866.h"

// SDL numbers its scan codes by USB HID usage, as the shared table does.
static_assert(int(SDL_SCANCODE_RETURN) == int(KeyUsage::Return));
static_assert(int(SDL_SCANCODE_TAB) == int(KeyUsage::Tab));
static_assert(int(SDL_SCANCODE_F1) == int(KeyUsage::F1));
static_assert(int(SDL_SCANCODE_F12) == int(KeyUsage::F12));
static_assert(int(SDL_SCANCODE_INSERT) == int(KeyUsage::Insert));
static_assert(int(SDL_SCANCODE_UP) == int(KeyUsage::Up));
static_assert(int(SDL_SCANCODE_KP_ENTER) == int(KeyUsage::KeypadEnter));
static_assert(int(SDL_SCANCODE_KP_PERIOD) == int(KeyUsage::KeypadPeriod));

KeyAction MapKey(SDL_Scancode scancode, uint16_t modifiers, BiosKey& key) {
  KeyModifiers m;
  m.shift = (modifiers & KMOD_SHIFT) != 0;
  m.alt = (modifiers & KMOD_ALT) != 0;
  m.ctrl = (modifiers & KMOD_CTRL) != 0;
  m.numLock = (modifiers & KMOD_NUM) != 0;
  return MapKey(KeyUsage(uint16_t(scancode)), m, key);
}

KeyAction WindowKeys::KeyDown(const SDL_KeyboardEvent& e, Push push) {
  BiosKey key{};
  KeyAction action = MapKey(e.keysym.scancode, e.keysym.mod, key);
  // The text of a held character key follows its key event: it repeats with it.
  textIsRepeat_ = e.repeat != 0;
  textIsTyped_ = (e.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) == 0;
  if (action == KeyAction::Key) push(key.character, key.scanCode, e.repeat != 0);
  return action;
}

void WindowKeys::Text(const SDL_TextInputEvent& e, Push push) {
  if (textIsTyped_)
    for (char c : Utf8ToCp866(e.text))
      if (c != 0) push(uint8_t(c), 0, textIsRepeat_);
  textIsRepeat_ = false;
}
