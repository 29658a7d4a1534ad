#include "platform/keymap.h"

#include "platform/cp866.h"

namespace {

struct UsageKey {
  KeyUsage usage;
  uint8_t character, scanCode;
};

// Keys that give a key of their own regardless of NumLock. Character keys carry the
// PC scan code too, as the BIOS stores it.
constexpr UsageKey FixedKeys[] = {
    {KeyUsage::Escape, 27, 0x01}, {KeyUsage::Backspace, 8, 0x0E},
    {KeyUsage::Return, 13, 0x1C}, {KeyUsage::KeypadEnter, 13, 0x1C},
    {KeyUsage::Home, 0, 0x47},    {KeyUsage::Up, 0, 0x48},
    {KeyUsage::PageUp, 0, 0x49},  {KeyUsage::Left, 0, 0x4B},
    {KeyUsage::Right, 0, 0x4D},   {KeyUsage::End, 0, 0x4F},
    {KeyUsage::Down, 0, 0x50},    {KeyUsage::PageDown, 0, 0x51},
    {KeyUsage::Insert, 0, 0x52},  {KeyUsage::Delete, 0, 0x53},
    {KeyUsage::F1, 0, 0x3B},      {KeyUsage::F2, 0, 0x3C},
    {KeyUsage::F3, 0, 0x3D},      {KeyUsage::F4, 0, 0x3E},
    {KeyUsage::F5, 0, 0x3F},      {KeyUsage::F6, 0, 0x40},
    {KeyUsage::F7, 0, 0x41},      {KeyUsage::F8, 0, 0x42},
    {KeyUsage::F9, 0, 0x43},      {KeyUsage::F10, 0, 0x44},
    {KeyUsage::F11, 0, 0x85},     {KeyUsage::F12, 0, 0x86},
};

// The keypad's cursor keys, given while NumLock is off.
constexpr UsageKey KeypadKeys[] = {
    {KeyUsage::Keypad7, 0, 0x47},      {KeyUsage::Keypad8, 0, 0x48}, {KeyUsage::Keypad9, 0, 0x49},
    {KeyUsage::Keypad4, 0, 0x4B},      {KeyUsage::Keypad6, 0, 0x4D}, {KeyUsage::Keypad1, 0, 0x4F},
    {KeyUsage::Keypad2, 0, 0x50},      {KeyUsage::Keypad3, 0, 0x51}, {KeyUsage::Keypad0, 0, 0x52},
    {KeyUsage::KeypadPeriod, 0, 0x53},
};

// The PC's codes of keys with Ctrl, Alt or Shift, by the plain key's scan code.
// Character keys keep their character with Ctrl (Ctrl+Enter is 10, a line feed) and
// become extended keys with Alt. Ctrl+Backspace stays Backspace: the PC's 127 would be
// typed into a name as a character. Ctrl+Esc stays Esc, as on the PC.
struct ModifiedKey {
  uint8_t plain;
  uint8_t modified;
  uint8_t character = 0;  // with Ctrl, a character key's character
};

constexpr ModifiedKey CtrlKeys[] = {
    {0x1C, 0x1C, 10}, {0x0F, 0x94},  // Enter, Tab
    {0x47, 0x77},     {0x48, 0x8D}, {0x49, 0x84}, {0x4B, 0x73}, {0x4D, 0x74}, {0x4F, 0x75},
    {0x50, 0x91},     {0x51, 0x76}, {0x52, 0x92}, {0x53, 0x93}, {0x3B, 0x5E}, {0x3C, 0x5F},
    {0x3D, 0x60},     {0x3E, 0x61}, {0x3F, 0x62}, {0x40, 0x63}, {0x41, 0x64}, {0x42, 0x65},
    {0x43, 0x66},     {0x44, 0x67}, {0x85, 0x89}, {0x86, 0x8A},
};

constexpr ModifiedKey AltKeys[] = {
    {0x01, 0x01}, {0x0E, 0x0E}, {0x0F, 0xA5},  // Esc, Backspace, Tab
    {0x47, 0x97}, {0x48, 0x98}, {0x49, 0x99}, {0x4B, 0x9B}, {0x4D, 0x9D}, {0x4F, 0x9F},
    {0x50, 0xA0}, {0x51, 0xA1}, {0x52, 0xA2}, {0x53, 0xA3}, {0x3B, 0x68}, {0x3C, 0x69},
    {0x3D, 0x6A}, {0x3E, 0x6B}, {0x3F, 0x6C}, {0x40, 0x6D}, {0x41, 0x6E}, {0x42, 0x6F},
    {0x43, 0x70}, {0x44, 0x71}, {0x85, 0x8B}, {0x86, 0x8C},
};

constexpr ModifiedKey ShiftKeys[] = {
    {0x3B, 0x54}, {0x3C, 0x55}, {0x3D, 0x56}, {0x3E, 0x57}, {0x3F, 0x58}, {0x40, 0x59},
    {0x41, 0x5A}, {0x42, 0x5B}, {0x43, 0x5C}, {0x44, 0x5D}, {0x85, 0x87}, {0x86, 0x88},
};

struct CodeName {
  std::string_view code;
  KeyUsage usage;
};

// KeyboardEvent.code of every key above.
constexpr CodeName CodeNames[] = {
    {"Enter", KeyUsage::Return},
    {"Escape", KeyUsage::Escape},
    {"Backspace", KeyUsage::Backspace},
    {"Tab", KeyUsage::Tab},
    {"F1", KeyUsage::F1},
    {"F2", KeyUsage::F2},
    {"F3", KeyUsage::F3},
    {"F4", KeyUsage::F4},
    {"F5", KeyUsage::F5},
    {"F6", KeyUsage::F6},
    {"F7", KeyUsage::F7},
    {"F8", KeyUsage::F8},
    {"F9", KeyUsage::F9},
    {"F10", KeyUsage::F10},
    {"F11", KeyUsage::F11},
    {"F12", KeyUsage::F12},
    {"Insert", KeyUsage::Insert},
    {"Home", KeyUsage::Home},
    {"PageUp", KeyUsage::PageUp},
    {"Delete", KeyUsage::Delete},
    {"End", KeyUsage::End},
    {"PageDown", KeyUsage::PageDown},
    {"ArrowRight", KeyUsage::Right},
    {"ArrowLeft", KeyUsage::Left},
    {"ArrowDown", KeyUsage::Down},
    {"ArrowUp", KeyUsage::Up},
    {"NumpadEnter", KeyUsage::KeypadEnter},
    {"Numpad1", KeyUsage::Keypad1},
    {"Numpad2", KeyUsage::Keypad2},
    {"Numpad3", KeyUsage::Keypad3},
    {"Numpad4", KeyUsage::Keypad4},
    {"Numpad5", KeyUsage::Keypad5},
    {"Numpad6", KeyUsage::Keypad6},
    {"Numpad7", KeyUsage::Keypad7},
    {"Numpad8", KeyUsage::Keypad8},
    {"Numpad9", KeyUsage::Keypad9},
    {"Numpad0", KeyUsage::Keypad0},
    {"NumpadDecimal", KeyUsage::KeypadPeriod},
};

// The plain key, before Ctrl and Alt: false when the key gives nothing of its own.
bool PlainKey(KeyUsage usage, KeyModifiers modifiers, BiosKey& out, bool& keypad) {
  keypad = false;
  if (usage == KeyUsage::Tab) {
    out =
        modifiers.shift && !modifiers.ctrl && !modifiers.alt ? BiosKey{0, 0x0F} : BiosKey{9, 0x0F};
    return true;
  }
  for (const UsageKey& k : FixedKeys)
    if (k.usage == usage) {
      out = BiosKey{k.character, k.scanCode};
      return true;
    }
  if (modifiers.numLock == modifiers.shift)
    for (const UsageKey& k : KeypadKeys)
      if (k.usage == usage) {
        out = BiosKey{k.character, k.scanCode};
        keypad = true;
        return true;
      }
  return false;
}

}  // namespace

KeyAction MapKey(KeyUsage usage, KeyModifiers modifiers, BiosKey& out) {
  if (usage == KeyUsage::Return && modifiers.alt) return KeyAction::ToggleFullScreen;
  BiosKey plain{};
  bool keypad;
  if (!PlainKey(usage, modifiers, plain, keypad)) return KeyAction::None;
  out = plain;
  // With Ctrl or Alt a key gives the PC's own code for the combination, never the plain
  // key's, so that no screen takes Ctrl+Left for Left; Alt comes before Ctrl, and Shift
  // changes only Tab and the function keys.
  if (modifiers.alt) {
    // Alt with the keypad's digits types a character code on the PC: no key of its own.
    if (keypad) return KeyAction::None;
    if (usage == KeyUsage::KeypadEnter) {
      out = BiosKey{0, 0xA6};
      return KeyAction::Key;
    }
    for (const ModifiedKey& k : AltKeys)
      if (k.plain == plain.scanCode) {
        out = BiosKey{0, k.modified};
        return KeyAction::Key;
      }
  } else if (modifiers.ctrl) {
    for (const ModifiedKey& k : CtrlKeys)
      if (k.plain == plain.scanCode) {
        out = BiosKey{k.character, k.modified};
        return KeyAction::Key;
      }
  } else if (modifiers.shift) {
    for (const ModifiedKey& k : ShiftKeys)
      if (k.plain == plain.scanCode) {
        out = BiosKey{0, k.modified};
        return KeyAction::Key;
      }
  }
  return KeyAction::Key;
}

KeyUsage KeyUsageOfCode(std::string_view code) {
  for (const CodeName& c : CodeNames)
    if (c.code == code) return c.usage;
  return KeyUsage::None;
}

std::string_view TypedCharacter(std::string_view key) {
  if (key.empty()) return {};
  size_t end = 0;
  char32_t c = cp866::DecodeUtf8(key, end);
  if (end != key.size() || c < 0x20 || c == 0x7F || c == 0xFFFD) return {};
  return key;
}
