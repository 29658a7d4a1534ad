// The 15-key buffer, the two-step read of extended keys and ReadKeyCode / KeyWaiting.
#include <gtest/gtest.h>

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

}  // namespace
