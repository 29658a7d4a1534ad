// One-line text input fields, the second kind of window control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

struct InputFieldRecord {
  int16_t x, y;       // first visible character cell, relative to the window
  std::string* text;  // the caller's text, edited in place
  uint8_t width;      // visible cells
  uint8_t maxLength;
  uint8_t cursor;  // 1-based
  uint8_t first;   // 1-based first visible character
  int16_t labelX, labelY;
  std::string label;
  bool masked;
  char maskChar;
};

void AddInputField(int16_t x, int16_t y, std::string& text, uint8_t width, uint8_t maxLength,
                   int16_t labelX, int16_t labelY, std::string_view label, bool masked,
                   char maskChar);
void DrawInputField(InputFieldRecord& field, bool focused, bool withFrame);
void EditInputField(InputFieldRecord& field, KeyCode& key);
// After the caller has emptied the field's text: the caret goes back to the start and the
// field takes the focus of the current window, drawn empty.
void RestartInputField(const std::string& text);
