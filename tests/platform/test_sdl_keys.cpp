// Keys pressed in the window, by physical key, as the program's key codes.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/sdl/sdl_keys.h"

namespace {

struct Case {
  const char* what;
  SDL_Scancode scancode;
  uint16_t modifiers;
  KeyCode expected;  // 0: the key gives nothing of its own
};

KeyCode CodeOf(const BiosKey& k) { return k.character ? k.character : KeyCode(256 + k.scanCode); }

TEST(SdlKeys, EveryKeyOfTheProgramGivesItsOneCode) {
  const Case cases[] = {
      {"Backspace", SDL_SCANCODE_BACKSPACE, 0, KeyBackspace},
      {"Tab", SDL_SCANCODE_TAB, 0, KeyTab},
      {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, KeyShiftTab},
      {"right Shift+Tab", SDL_SCANCODE_TAB, KMOD_RSHIFT, KeyShiftTab},
      {"Enter", SDL_SCANCODE_RETURN, 0, KeyEnter},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, KeyEnter},
      {"Esc", SDL_SCANCODE_ESCAPE, 0, KeyEsc},
      {"Home", SDL_SCANCODE_HOME, 0, KeyHome},
      {"Up", SDL_SCANCODE_UP, 0, KeyUp},
      {"PgUp", SDL_SCANCODE_PAGEUP, 0, KeyPgUp},
      {"Left", SDL_SCANCODE_LEFT, 0, KeyLeft},
      {"Right", SDL_SCANCODE_RIGHT, 0, KeyRight},
      {"End", SDL_SCANCODE_END, 0, KeyEnd},
      {"Down", SDL_SCANCODE_DOWN, 0, KeyDown},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, 0, KeyPgDn},
      {"Insert", SDL_SCANCODE_INSERT, 0, KeyInsert},
      {"Delete", SDL_SCANCODE_DELETE, 0, KeyDelete},
      {"grey Up with NumLock on", SDL_SCANCODE_UP, KMOD_NUM, KeyUp},
      {"Shift+Down", SDL_SCANCODE_DOWN, KMOD_SHIFT, KeyDown},
      {"keypad 7", SDL_SCANCODE_KP_7, 0, KeyHome},
      {"keypad 8", SDL_SCANCODE_KP_8, 0, KeyUp},
      {"keypad 9", SDL_SCANCODE_KP_9, 0, KeyPgUp},
      {"keypad 4", SDL_SCANCODE_KP_4, 0, KeyLeft},
      {"keypad 6", SDL_SCANCODE_KP_6, 0, KeyRight},
      {"keypad 1", SDL_SCANCODE_KP_1, 0, KeyEnd},
      {"keypad 2", SDL_SCANCODE_KP_2, 0, KeyDown},
      {"keypad 3", SDL_SCANCODE_KP_3, 0, KeyPgDn},
      {"keypad 0", SDL_SCANCODE_KP_0, 0, KeyInsert},
      {"keypad point", SDL_SCANCODE_KP_PERIOD, 0, KeyDelete},
      {"keypad 8, NumLock and Shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_SHIFT, KeyUp},
      {"F1", SDL_SCANCODE_F1, 0, 256 + 0x3B},
      // Characters come from text input, not from the key.
      {"keypad 8 with NumLock", SDL_SCANCODE_KP_8, KMOD_NUM, 0},
      {"keypad 8 with Shift", SDL_SCANCODE_KP_8, KMOD_SHIFT, 0},
      {"keypad 5", SDL_SCANCODE_KP_5, 0, 0},
      {"letter A", SDL_SCANCODE_A, 0, 0},
      {"space", SDL_SCANCODE_SPACE, 0, 0},
      {"Shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0},
  };
  for (const Case& c : cases) {
    BiosKey key{0xAA, 0xAA};
    KeyAction action = MapKey(c.scancode, c.modifiers, key);
    if (c.expected == 0) {
      EXPECT_EQ(action, KeyAction::None) << c.what;
    } else {
      ASSERT_EQ(action, KeyAction::Key) << c.what;
      EXPECT_EQ(CodeOf(key), c.expected) << c.what;
    }
  }
}

TEST(SdlKeys, AltEnterTogglesFullScreenAndIsKeptFromTheProgram) {
  for (uint16_t alt : {uint16_t(KMOD_LALT), uint16_t(KMOD_RALT), uint16_t(KMOD_LALT | KMOD_NUM)}) {
    BiosKey key{};
    EXPECT_EQ(MapKey(SDL_SCANCODE_RETURN, alt, key), KeyAction::ToggleFullScreen) << alt;
  }
}

}  // namespace
