// Keyboard input. The console gives characters with the DOS two-step for extended
// keys (a 0, then the scan code); ReadKeyCode folds the two into one KeyCode.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;  // 0..255 a character, 256 + scan code for an extended key

inline constexpr KeyCode KeyBackspace = 8;
inline constexpr KeyCode KeyTab = 9;
inline constexpr KeyCode KeyEnter = 13;
inline constexpr KeyCode KeyEsc = 27;
inline constexpr KeyCode KeyShiftTab = 271;
inline constexpr KeyCode KeyF1 = 315;
inline constexpr KeyCode KeyF2 = 316;
inline constexpr KeyCode KeyHome = 327;
inline constexpr KeyCode KeyUp = 328;
inline constexpr KeyCode KeyPgUp = 329;
inline constexpr KeyCode KeyLeft = 331;
inline constexpr KeyCode KeyRight = 333;
inline constexpr KeyCode KeyEnd = 335;
inline constexpr KeyCode KeyDown = 336;
inline constexpr KeyCode KeyPgDn = 337;
inline constexpr KeyCode KeyInsert = 338;
inline constexpr KeyCode KeyDelete = 339;

// Console services: is a character waiting; read one, waiting if needed.
bool ConsoleKeyPressed();
uint8_t ConsoleReadChar();

// The BIOS-like buffer of 15 keys the back ends fill; a key that arrives while it is
// full is dropped. An extended key is pushed as (0, scan code). An auto-repeat of a held
// key (repeat true) is dropped too while a repeat of the same key still waits, so that
// holding a key never piles up work behind an animation; a key pressed anew always goes
// in while there is room.
bool PushKey(uint8_t character, uint8_t scanCode, bool repeat = false);
// Also forgets a half-read extended key. Every slot is cleared; a key read is cleared
// from its slot as it is read, so no typed text stays behind in the ring.
void ClearKeyBuffer();
bool KeyBufferEmpty();  // no key in the buffer and no half-read extended key

// For tests: the ring's 16 slots as they lie in memory (character, scan code, repeat).
inline constexpr int KeyRingBytes = 48;
void KeyRingImage(uint8_t out[KeyRingBytes]);

KeyCode ReadKeyCode();  // waits for a key
bool KeyWaiting();      // does not consume the key
