// Shared set-up of the toolkit's screen tests: a headless screen with the program's
// colours, font and close box, and a way to look at the screen while a dialog waits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"

// Called each time the program asks for a key, before the key is taken.
void OnKeyRead(std::function<void()> listener);

using Screen = std::vector<uint8_t>;
Screen TakeScreen();
uint8_t Pixel(int x, int y);
// A fixed pseudo-random picture over the whole screen, so that nothing restored by
// accident can pass for restored on purpose.
void FillScreenWithNoise();
// Shows the screen with the program's own palette (for screenshots).
void ShowProgramPalette();
// A scheme whose slots 1..15 hold the colours 1..15 and slots 16..23 the colours 0..7,
// so that every part of a frame or a button shows which slot painted it.
extern const uint8_t DistinctColourScheme[24];

// One pixel of a drawing and the scheme slot it must show.
struct Spot {
  const char* what;
  int x, y;  // absolute screen position
  uint8_t slot;
};
// Checks every spot on the screen against the colours of the current scheme.
void ExpectSpots(const Screen& screen, const std::vector<Spot>& spots, const std::string& where);
// The bevels, ridge, title bar and client area of a window at (x, y, width, height) whose
// close box is iw pixels wide and whose title bar is tb rows high.
std::vector<Spot> FrameSpots(int x, int y, int width, int height, int iw, int tb);
// The face of a button whose face is at absolute (x, y) and the outline around it.
std::vector<Spot> ButtonSpots(int x, int y, int width, int height, bool focused);
// Every pixel of a picture at absolute (x, y) on the screen, compared with the picture.
void ExpectPicture(const Screen& screen, int x, int y, const uint8_t* picture);

class ToolkitScreen : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Queues keys for the dialog that runs next.
  static void Keys(const std::vector<KeyCode>& keys);
};
