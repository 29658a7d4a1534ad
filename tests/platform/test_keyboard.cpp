// The 15-key buffer, the two-step read of extended keys and ReadKeyCode / KeyWaiting.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessClearKeys(); }
  void TearDown() override { HeadlessClearKeys(); }
};

TEST_F(Keyboard, BufferHoldsFifteenKeysAndDropsTheSixteenth) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(PushKey(uint8_t('a' + i), 0)) << i;
  EXPECT_FALSE(PushKey('z', 0));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ReadKeyCode(), KeyCode('a' + i));
  EXPECT_FALSE(KeyWaiting());
  // Room again once read.
  EXPECT_TRUE(PushKey('q', 0));
  EXPECT_EQ(ReadKeyCode(), KeyCode('q'));
}

TEST_F(Keyboard, ExtendedKeyIsReadInTwoStepsFromTheConsole) {
  PushKey(0, 0x48);
  PushKey('x', 0x2D);
  EXPECT_TRUE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadChar(), 0);
  EXPECT_TRUE(ConsoleKeyPressed()) << "the scan code is still to come";
  EXPECT_EQ(ConsoleReadChar(), 0x48);
  EXPECT_EQ(ConsoleReadChar(), 'x') << "an ordinary key gives only its character";
  EXPECT_FALSE(ConsoleKeyPressed());
}

TEST_F(Keyboard, EveryNamedKeyComesBackAsOneKeyCode) {
  const std::vector<KeyCode> keys = {
      KeyBackspace, KeyTab,    KeyEnter,  KeyEsc,       KeyShiftTab,   KeyHome,
      KeyUp,        KeyPgUp,   KeyLeft,   KeyRight,     KeyEnd,        KeyDown,
      KeyPgDn,      KeyInsert, KeyDelete, KeyCode(' '), KeyCode(0xE0), KeyCode(0xFF)};
  HeadlessQueueKeys(keys);
  for (KeyCode k : keys) EXPECT_EQ(ReadKeyCode(), k);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Keyboard, KeyWaitingDoesNotConsume) {
  HeadlessQueueKeys({KeyDown});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), KeyDown);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Keyboard, ClearingForgetsAHalfReadExtendedKey) {
  PushKey(0, 0x50);
  EXPECT_EQ(ConsoleReadChar(), 0);
  ClearKeyBuffer();
  EXPECT_FALSE(ConsoleKeyPressed());
}

using KeyboardDeath = Keyboard;

TEST_F(KeyboardDeath, ReadingWithNothingQueuedFailsLoudly) {
  EXPECT_DEATH(ReadKeyCode(), "no key queued");
}

// Auto-repeat of a held key: while a repeat of that key still waits, further repeats are
// dropped; keys pressed anew are never dropped for it. In the sentences a letter is a
// press of that character key, its capital an auto-repeat of it, < and > presses of Left
// and Right, { and } their repeats, and . reads one key. What is read (at each . and then
// until the buffer is empty) is written with small letters, < and >.
TEST_F(Keyboard, AutoRepeatWaitsAtMostOncePerKey) {
  struct Case {
    const char* what;
    const char* sentence;
    const char* read;
  } cases[] = {
      {"presses are never dropped", "aaaa", "aaaa"},
      {"one repeat of a held key waits, the rest are dropped", "aAAAA", "aa"},
      {"a press behind a waiting repeat goes in", "aAaA", "aaa"},
      {"once read, the repeat makes room for the next", "aA..A", "aaa"},
      {"a waiting press is no repeat", "aa.A", "aaa"},
      {"other keys repeat on their own", "aAbBAB", "aabb"},
      {"extended keys alike", ">}}<{{}", ">><<"},
      {"a repeat of Right is not one of Left", "<{>}", "<<>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearKeyBuffer();
    std::string read;
    auto readOne = [&read] {
      const KeyCode k = ReadKeyCode();
      read += k == KeyLeft ? '<' : k == KeyRight ? '>' : char(k);
    };
    for (const char* p = c.sentence; *p; ++p) {
      const char ch = *p;
      if (ch == '.')
        readOne();
      else if (ch == '<' || ch == '{')
        PushKey(0, 0x4B, ch == '{');
      else if (ch == '>' || ch == '}')
        PushKey(0, 0x4D, ch == '}');
      else
        PushKey(uint8_t(std::tolower(ch)), 0, std::isupper(ch) != 0);
    }
    while (!KeyBufferEmpty()) readOne();
    EXPECT_EQ(read, c.read);
  }
}

TEST_F(Keyboard, AutoRepeatDoesNotGetPastAFullBuffer) {
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(PushKey(uint8_t('a' + i), 0)) << i;
  EXPECT_FALSE(PushKey('a', 0, true));
}

}  // namespace
