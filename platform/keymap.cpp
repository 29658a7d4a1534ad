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

}  // namespace

KeyAction MapKey(KeyUsage usage, KeyModifiers modifiers, BiosKey& out) {
  if (usage == KeyUsage::Return && modifiers.alt) return KeyAction::ToggleFullScreen;
  if (usage == KeyUsage::Tab) {
    out = modifiers.shift ? BiosKey{0, 0x0F} : BiosKey{9, 0x0F};
    return KeyAction::Key;
  }
  for (const UsageKey& k : FixedKeys)
    if (k.usage == usage) {
      out = BiosKey{k.character, k.scanCode};
      return KeyAction::Key;
    }
  if (modifiers.numLock == modifiers.shift)
    for (const UsageKey& k : KeypadKeys)
      if (k.usage == usage) {
        out = BiosKey{k.character, k.scanCode};
        return KeyAction::Key;
      }
  return KeyAction::None;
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
