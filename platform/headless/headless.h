// Test controls of the headless back end: keys, virtual clock, screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"

// Virtual time, in microseconds since midnight of the virtual date (it keeps counting
// past midnight; GetDate then gives the following days).
void HeadlessSetClock(int year, int month, int day, int hour, int minute, int second);
void HeadlessAdvanceClock(int64_t microseconds);
int64_t HeadlessNow();
// Frames shown so far (WaitRetrace and idle waits each advance one display frame).
uint64_t HeadlessFrameCount();
// How often the screen has been shown (presented) since start.
uint64_t HeadlessShowCount();

// Keys that ReadKeyCode / KeyWaiting will see, in order, fed into the 15-key buffer
// whenever it runs empty.
void HeadlessQueueKeys(const std::vector<KeyCode>& keys);
// Clears queued input of every kind, the key buffer and a half-read extended key.
void HeadlessClearKeys();

// Input items in the manner of the runner's script. Each is taken when the program asks
// for input (a read or a key test) and the key buffer is empty, in the order queued.
// Keys pressed in quick succession: all go into the buffer at once, those that do not
// fit are dropped.
void HeadlessQueueBurst(const std::vector<KeyCode>& keys);
// Pointer events that arrive together (a click: move, press, release), taken like a
// burst of keys.
void HeadlessQueuePointer(const std::vector<PointerEvent>& events);
// Virtual time passes with no key; the following items wait until it has passed.
void HeadlessQueueWait(int64_t microseconds);
// A screenshot taken when reached; failing to write it ends the program with status 2.
void HeadlessQueueShot(const std::string& path, const std::string& where);
// Sets the virtual date and time when reached.
void HeadlessQueueClock(int year, int month, int day, int hour, int minute, int second);
// A key held down for a while: pressed when reached, then auto-repeated (after half a
// second, 30 times a second) until released; the repeats arrive as time passes, also
// while the program animates. The following items wait until it is released.
void HeadlessQueueHold(KeyCode key, int64_t microseconds);
// Runs a test's own code when reached (for example to let time pass in a way that
// depends on the program's state at that moment).
void HeadlessQueueCall(std::function<void()> call);
// Applies clock items at the head of the queue now (before the program starts).
void HeadlessApplyLeadingClocks();
size_t HeadlessQueuedItems();

// What happens when the program asks for input and nothing is left. By default a key
// read aborts with a message (a unit test that forgot its keys) and a key test finds no
// key; with an exit status set, either ends the program with that status.
void HeadlessExitWhenInputRunsOut(int status);

// Whether an idle key test sleeps until the moment its loop named with
// NothingChangesBefore, as the window and the page do (off by default: the clock then
// steps one frame at a time, as the runner's scripts rely on).
void HeadlessSleepWhileQuiet(bool sleep);

// Whether InitGraph finds a display (true by default).
void HeadlessSetDisplayAvailable(bool available);
bool HeadlessGraphicsOn();

// The screen as the palette shows it, written as a PNG file.
bool HeadlessSavePng(const std::string& path);
