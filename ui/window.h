// Windows with a title bar and close box, a ring of controls, and the dialog loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/image.h"

struct ButtonRecord {
  int16_t x, y, width, height;  // face, relative to the window
  const Image4* icon;           // or nullptr
  std::string text;             // a dialog text
  int16_t resultCode;
  bool isDefault;
};

struct InputFieldRecord;

struct ControlNode {
  uint8_t kind;  // 1 button, 2 input field
  void* control;
  ControlNode* previous;
  ControlNode* next;
};

inline constexpr uint8_t ButtonControl = 1;
inline constexpr uint8_t InputFieldControl = 2;

struct WindowRecord {
  int16_t x, y, width, height;  // absolute; the frame lies 4 pixels outside
  uint8_t* savedBackground;
  uint32_t savedSize;
  WindowRecord* previous;
  uint8_t controlCount;
  ControlNode* focus;  // also the head of the ring
  int16_t defaultResult;
  std::string_view helpText;  // the screen's keys, shown on F1 in RunDialog; empty: none
};

extern WindowRecord* CurrentWindow;
extern const Image4* CloseBoxPicture;
// The toolkit's built-in 16 x 16 close box, CloseBoxPicture until the program sets its own.
extern const Image4 DefaultCloseBoxPicture[4 + 16 * 8];

void OpenWindow(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view title);
void CloseWindow();
void AddButton(int16_t x, int16_t y, int16_t width, int16_t height, const Image4* icon,
               std::string_view text, int16_t resultCode, bool isDefault);
void DrawButton(const ButtonRecord& button, bool focused);
int16_t RunDialog();
void SetWindowPicture(uint8_t which, const Image4* picture);  // 255: the close box
// The keys of the screen the current window carries (a dialog text of static storage).
void SetWindowHelp(std::string_view dialogText);
// The key help: a window listing keys, closed by Enter or Esc. Afterwards the screen,
// the origin, the viewport and the drawing colours are as they were.
void HelpBox(std::string_view dialogText);
// Links a control into the current window's ring (after the last one added).
void LinkControl(uint8_t kind, void* control);
