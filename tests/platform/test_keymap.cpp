// The shared key table as the browser page uses it: KeyboardEvent.code and .key to the
// program's key codes.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"

namespace {

KeyCode CodeOf(const BiosKey& k) { return k.character ? k.character : KeyCode(256 + k.scanCode); }

struct Case {
  const char* code;
  KeyModifiers modifiers;
  KeyCode expected;  // 0: the key gives nothing of its own
};

constexpr KeyModifiers None{}, Shift{true, false, false, false}, NumLock{false, false, false, true};

TEST(Keymap, BrowserKeyCodesGiveTheProgramsKeys) {
  const Case cases[] = {
      {"Tab", None, KeyTab},
      {"Tab", Shift, KeyShiftTab},
      {"Enter", None, KeyEnter},
      {"NumpadEnter", NumLock, KeyEnter},
      {"Escape", None, KeyEsc},
      {"Backspace", None, KeyBackspace},
      {"Home", None, KeyHome},
      {"ArrowUp", None, KeyUp},
      {"PageUp", None, KeyPgUp},
      {"ArrowLeft", None, KeyLeft},
      {"ArrowRight", None, KeyRight},
      {"End", None, KeyEnd},
      {"ArrowDown", None, KeyDown},
      {"PageDown", None, KeyPgDn},
      {"Insert", None, KeyInsert},
      {"Delete", None, KeyDelete},
      {"F1", None, 256 + 0x3B},
      {"F12", None, 256 + 0x86},
      {"Numpad7", None, KeyHome},
      {"Numpad0", None, KeyInsert},
      {"NumpadDecimal", None, KeyDelete},
      // With NumLock on the keypad types digits, which come as characters.
      {"Numpad7", NumLock, 0},
      {"Numpad8", Shift, 0},
      {"KeyA", None, 0},
      {"Space", None, 0},
      {"ShiftLeft", Shift, 0},
      {"", None, 0},
  };
  for (const Case& c : cases) {
    BiosKey key{0xAA, 0xAA};
    KeyAction action = MapKey(KeyUsageOfCode(c.code), c.modifiers, key);
    if (c.expected == 0) {
      EXPECT_EQ(action, KeyAction::None) << c.code;
    } else {
      ASSERT_EQ(action, KeyAction::Key) << c.code;
      EXPECT_EQ(CodeOf(key), c.expected) << c.code;
    }
  }
  BiosKey key{};
  EXPECT_EQ(MapKey(KeyUsageOfCode("Enter"), KeyModifiers{false, true, false, false}, key),
            KeyAction::ToggleFullScreen);
  // The page shares the window's Ctrl and Alt codes.
  ASSERT_EQ(MapKey(KeyUsageOfCode("ArrowLeft"), KeyModifiers{false, false, true, false}, key),
            KeyAction::Key);
  EXPECT_EQ(CodeOf(key), 371);
  ASSERT_EQ(MapKey(KeyUsageOfCode("Tab"), KeyModifiers{false, true, false, false}, key),
            KeyAction::Key);
  EXPECT_EQ(CodeOf(key), 421);
  // Alt+Shift+Tab is Alt+Tab, never the dialogs' Shift+Tab.
  ASSERT_EQ(MapKey(KeyUsageOfCode("Tab"), KeyModifiers{true, true, false, false}, key),
            KeyAction::Key);
  EXPECT_EQ(CodeOf(key), 421);
}

TEST(Keymap, OnlyOneTypedCharacterIsText) {
  const struct {
    const char* key;
    const char* text;  // what TypedCharacter keeps
  } cases[] = {
      {"a", "a"}, {"Ж", "Ж"},   {" ", " "},   {"ё", "ё"},   {"Enter", ""}, {"Tab", ""},
      {"", ""},   {"Dead", ""}, {"\x7f", ""}, {"\xd0", ""}, {"ab", ""},    {"€", "€"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(TypedCharacter(c.key)), c.text) << c.key;
  // What the program then receives: CP866, or nothing for a character it has not.
  EXPECT_EQ(Utf8ToCp866(TypedCharacter("Ж")), "Ж"_866);
  EXPECT_EQ(Utf8ToCp866(TypedCharacter("€")), "");
}

}  // namespace
