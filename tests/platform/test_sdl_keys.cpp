// Keys pressed in the window, by physical key, as the program's key codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cp866.h"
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

// Each case's key gives its code, or nothing at all.
template <size_t N>
void ExpectCodes(const Case (&cases)[N]) {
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
  ExpectCodes(cases);
}

// With Ctrl or Alt the keys give the PC's own codes, never the plain key's: no screen
// takes Ctrl+Left for Left or Ctrl+Tab for Tab. Shift changes only Tab and F1..F12.
TEST(SdlKeys, CtrlAndAltGiveThePcsOwnCodes) {
  const uint16_t ctrl = KMOD_LCTRL, rctrl = KMOD_RCTRL, alt = KMOD_LALT, shift = KMOD_LSHIFT;
  const Case cases[] = {
      {"Ctrl+Left", SDL_SCANCODE_LEFT, ctrl, 371},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, rctrl, 372},
      {"Ctrl+End", SDL_SCANCODE_END, ctrl, 373},
      {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, ctrl, 374},
      {"Ctrl+Home", SDL_SCANCODE_HOME, ctrl, 375},
      {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, ctrl, 388},
      {"Ctrl+Up", SDL_SCANCODE_UP, ctrl, 397},
      {"Ctrl+Down", SDL_SCANCODE_DOWN, ctrl, 401},
      {"Ctrl+Insert", SDL_SCANCODE_INSERT, ctrl, 402},
      {"Ctrl+Delete", SDL_SCANCODE_DELETE, ctrl, 403},
      {"Ctrl+Tab", SDL_SCANCODE_TAB, ctrl, 404},
      {"Ctrl+Shift+Tab", SDL_SCANCODE_TAB, uint16_t(ctrl | shift), 404},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, ctrl, 10},
      {"Ctrl+keypad Enter", SDL_SCANCODE_KP_ENTER, ctrl, 10},
      {"Ctrl+keypad 7 without NumLock", SDL_SCANCODE_KP_7, ctrl, 375},
      {"Ctrl+F1", SDL_SCANCODE_F1, ctrl, 256 + 0x5E},
      {"Ctrl+F12", SDL_SCANCODE_F12, ctrl, 256 + 0x8A},
      {"Ctrl+Esc stays Esc", SDL_SCANCODE_ESCAPE, ctrl, KeyEsc},
      {"Ctrl+Backspace stays Backspace", SDL_SCANCODE_BACKSPACE, ctrl, KeyBackspace},
      {"Alt+Home", SDL_SCANCODE_HOME, alt, 407},
      {"Alt+Up", SDL_SCANCODE_UP, alt, 408},
      {"Alt+PgUp", SDL_SCANCODE_PAGEUP, alt, 409},
      {"Alt+Left", SDL_SCANCODE_LEFT, alt, 411},
      {"Alt+Right", SDL_SCANCODE_RIGHT, KMOD_RALT, 413},
      {"Alt+End", SDL_SCANCODE_END, alt, 415},
      {"Alt+Down", SDL_SCANCODE_DOWN, alt, 416},
      {"Alt+PgDn", SDL_SCANCODE_PAGEDOWN, alt, 417},
      {"Alt+Insert", SDL_SCANCODE_INSERT, alt, 418},
      {"Alt+Delete", SDL_SCANCODE_DELETE, alt, 419},
      {"Alt+Tab", SDL_SCANCODE_TAB, alt, 421},
      {"Alt+Shift+Tab", SDL_SCANCODE_TAB, uint16_t(alt | shift), 421},
      {"right Alt+right Shift+Tab", SDL_SCANCODE_TAB, uint16_t(KMOD_RALT | KMOD_RSHIFT), 421},
      {"Ctrl+Alt+Shift+Tab", SDL_SCANCODE_TAB, uint16_t(ctrl | alt | shift), 421},
      {"Alt+Esc", SDL_SCANCODE_ESCAPE, alt, 257},
      {"Alt+Backspace", SDL_SCANCODE_BACKSPACE, alt, 270},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, alt, 422},
      {"Alt+F1", SDL_SCANCODE_F1, alt, 256 + 0x68},
      {"Ctrl+Alt+Delete", SDL_SCANCODE_DELETE, uint16_t(ctrl | alt), 419},
      {"Shift+F1", SDL_SCANCODE_F1, shift, 256 + 0x54},
      {"Shift+F12", SDL_SCANCODE_F12, shift, 256 + 0x88},
      {"Shift+Home stays Home", SDL_SCANCODE_HOME, shift, KeyHome},
      // Alt and the keypad's digits make a character code on the PC, not a key.
      {"Alt+keypad 4", SDL_SCANCODE_KP_4, alt, 0},
  };
  ExpectCodes(cases);
}

TEST(SdlKeys, AltEnterTogglesFullScreenAndIsKeptFromTheProgram) {
  for (uint16_t alt : {uint16_t(KMOD_LALT), uint16_t(KMOD_RALT), uint16_t(KMOD_LALT | KMOD_NUM)}) {
    BiosKey key{};
    EXPECT_EQ(MapKey(SDL_SCANCODE_RETURN, alt, key), KeyAction::ToggleFullScreen) << alt;
  }
}

// What the window's events put into the key buffer: each key as its code, marked with a
// star when it came from auto-repeat.
std::vector<std::string> Pushed;

void Record(uint8_t character, uint8_t scanCode, bool repeat) {
  KeyCode code = character ? character : KeyCode(256 + scanCode);
  Pushed.push_back(std::to_string(code) + (repeat ? "*" : ""));
}

// One key as SDL sends it: the key-down event, then the text it types, if any.
struct Press {
  SDL_Scancode scancode;
  uint16_t modifiers;
  const char* text;  // UTF-8, nullptr for none
  bool repeat = false;
};

std::vector<std::string> Play(const std::vector<Press>& presses) {
  WindowKeys keys;
  Pushed.clear();
  for (const Press& p : presses) {
    SDL_KeyboardEvent down{};
    down.type = SDL_KEYDOWN;
    down.state = SDL_PRESSED;
    down.repeat = p.repeat;
    down.keysym.scancode = p.scancode;
    down.keysym.mod = p.modifiers;
    keys.KeyDown(down, Record);
    if (!p.text) continue;
    SDL_TextInputEvent text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text, p.text, sizeof text.text - 1);
    keys.Text(text, Record);
  }
  return Pushed;
}

std::string Code866(const char* utf8) { return std::to_string(uint8_t(Utf8ToCp866(utf8)[0])); }

// A letter held with Alt, Ctrl or Super is a shortcut: the text SDL makes for it is not
// typed, so Alt+Q never turns a piece as Q does and never lands in a name. Shift, Caps
// Lock and NumLock type as they always did, and the keys' own codes stay as they were.
TEST(SdlKeys, TextIsTypedOnlyWithoutAltCtrlOrSuper) {
  const uint16_t none = KMOD_NONE;
  struct TextCase {
    const char* what;
    std::vector<Press> presses;
    std::vector<std::string> expected;
  } cases[] = {
      {"q", {{SDL_SCANCODE_Q, none, "q"}}, {"113"}},
      {"Shift+q", {{SDL_SCANCODE_Q, KMOD_LSHIFT, "Q"}}, {"81"}},
      {"q with Caps Lock and NumLock", {{SDL_SCANCODE_Q, KMOD_CAPS | KMOD_NUM, "Q"}}, {"81"}},
      {"Cyrillic short i", {{SDL_SCANCODE_Q, none, "й"}}, {Code866("й")}},
      {"Shift+space", {{SDL_SCANCODE_SPACE, KMOD_RSHIFT, " "}}, {"32"}},
      {"keypad 8 with NumLock", {{SDL_SCANCODE_KP_8, KMOD_NUM, "8"}}, {"56"}},
      {"a held key repeats its text",
       {{SDL_SCANCODE_Q, none, "q"}, {SDL_SCANCODE_Q, none, "q", true}},
       {"113", "113*"}},
      {"Alt+q, Alt+e, Alt+f, Alt+space",
       {{SDL_SCANCODE_Q, KMOD_LALT, "q"},
        {SDL_SCANCODE_E, KMOD_LALT, "e"},
        {SDL_SCANCODE_F, KMOD_LALT, "f"},
        {SDL_SCANCODE_SPACE, KMOD_LALT, " "}},
       {}},
      {"right Alt+q", {{SDL_SCANCODE_Q, KMOD_RALT, "q"}}, {}},
      {"Alt+Shift+q", {{SDL_SCANCODE_Q, KMOD_LALT | KMOD_LSHIFT, "Q"}}, {}},
      {"Alt+Cyrillic letter", {{SDL_SCANCODE_Q, KMOD_LALT, "й"}}, {}},
      {"Ctrl+q", {{SDL_SCANCODE_Q, KMOD_LCTRL, "q"}}, {}},
      {"right Ctrl+q", {{SDL_SCANCODE_Q, KMOD_RCTRL, "q"}}, {}},
      {"Super+q", {{SDL_SCANCODE_Q, KMOD_LGUI, "q"}}, {}},
      {"right Super+q", {{SDL_SCANCODE_Q, KMOD_RGUI, "q"}}, {}},
      {"Ctrl+Alt+q", {{SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_LALT, "q"}}, {}},
      {"a repeating Alt+q",
       {{SDL_SCANCODE_Q, KMOD_LALT, "q"}, {SDL_SCANCODE_Q, KMOD_LALT, "q", true}},
       {}},
      {"q types again once Alt is let go",
       {{SDL_SCANCODE_LALT, KMOD_LALT, nullptr},
        {SDL_SCANCODE_Q, KMOD_LALT, "q"},
        {SDL_SCANCODE_Q, none, "q"}},
       {"113"}},
      {"Alt+Home keeps its own code", {{SDL_SCANCODE_HOME, KMOD_LALT, nullptr}}, {"407"}},
      {"Alt+Shift+Tab", {{SDL_SCANCODE_TAB, KMOD_LALT | KMOD_LSHIFT, nullptr}}, {"421"}},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Play(c.presses), c.expected) << c.what;
}

}  // namespace
