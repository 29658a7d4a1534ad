// Test controls of the headless back end: keys, virtual clock, screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

// Virtual time, in microseconds since midnight of the virtual date.
void HeadlessSetClock(int year, int month, int day, int hour, int minute, int second);
void HeadlessAdvanceClock(int64_t microseconds);
int64_t HeadlessNow();
// Frames shown so far (WaitRetrace and idle waits each advance one display frame).
uint64_t HeadlessFrameCount();

// Keys that ReadKeyCode / KeyWaiting will see, in order, fed into the 15-key buffer
// whenever it runs empty.
void HeadlessQueueKeys(const std::vector<KeyCode>& keys);
void HeadlessClearKeys();

// The screen as the palette shows it, written as a PNG file.
bool HeadlessSavePng(const std::string& path);
