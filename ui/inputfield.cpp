// One-line text input fields: a sunken box with a label, a caret, horizontal scrolling
// and optional masking for passwords. The field edits the caller's own string.
#include "ui/inputfield.h"

#include <algorithm>

#include "platform/graph.h"
#include "ui/palette.h"
#include "ui/strings.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

void Colour(uint8_t slot) { SetColor(GetColourSlot(slot)); }

// The scroll arrows sit in the box's margins, 6 pixels left of the first cell and 5 right
// of the last one, as small triangle outlines.
void LeftArrow(int x, int my) {
  const int lx = x - 6;
  Line(lx, my, lx + 3, my - 3);
  Line(lx, my, lx + 3, my + 3);
  Line(lx + 3, my - 3, lx + 3, my + 3);
}

void RightArrow(int rx, int my) {
  Line(rx, my, rx - 3, my - 3);
  Line(rx, my, rx - 3, my + 3);
  Line(rx - 3, my - 3, rx - 3, my + 3);
}

}  // namespace

void AddInputField(int16_t x, int16_t y, std::string& text, uint8_t width, uint8_t maxLength,
                   int16_t labelX, int16_t labelY, std::string_view label, bool masked,
                   char maskChar) {
  text.clear();
  text.reserve(maxLength);
  InputFieldRecord* field = new InputFieldRecord{
      x, y, &text, width, maxLength, 1, 1, labelX, labelY, std::string(label), masked, maskChar};
  LinkControl(InputFieldControl, field);
  DrawInputField(*field, false, true);
}

void DrawInputField(InputFieldRecord& field, bool focused, bool withFrame) {
  const int x = field.x, y = field.y, W = field.width, G = GlyphHeight;
  const std::string& text = *field.text;
  const int length = int(text.size());

  if (withFrame) {
    SetFillStyle(SolidFill, GetColourSlot(FieldSlot));
    Bar(x - 8, y - 1, x + 8 * W + 7, y + G);
    Colour(FieldDarkSlot);
    Line(x - 9, y - 2, x + 8 * W + 7, y - 2);
    Line(x - 9, y - 1, x - 9, y + G);
    Colour(FieldLightSlot);
    Line(x - 8, y + G + 1, x + 8 * W + 8, y + G + 1);
    Line(x + 8 * W + 8, y - 1, x + 8 * W + 8, y + G);
  }

  const uint8_t textColour = GetColourSlot(focused ? FieldFocusTextSlot : FieldTextSlot);
  // Every cell of the box is repainted, so nothing of an earlier state (a character, or the
  // caret that is XORed in) survives when the visible part holds fewer than W characters.
  const int visible = std::clamp(length - field.first + 1, 0, W);
  std::string shown = field.masked ? StringOfChar(field.maskChar, uint8_t(visible))
                                   : text.substr(field.first - 1, size_t(visible));
  DrawText(int16_t(x), int16_t(y), PadRight(shown, uint8_t(W)), CurrentFont, textColour,
           GetColourSlot(FieldSlot));

  // Arrows that no longer apply are wiped in the box colour, so a text that got shorter or
  // scrolled back never shows a stale arrow.
  const int my = y + G / 2 - 1;
  const int rx = x + 8 * W + 5;
  const bool leftArrow = length >= W && field.first > 1;
  const bool rightArrow = length >= W && length - field.first + 1 > W;
  SetFillStyle(SolidFill, GetColourSlot(FieldSlot));
  if (!leftArrow) Bar(x - 6, my - 3, x - 3, my + 3);
  if (!rightArrow) Bar(rx - 3, my - 3, rx, my + 3);
  Colour(FieldArrowSlot);
  if (leftArrow) LeftArrow(x, my);
  if (rightArrow) RightArrow(rx, my);

  if (focused) {
    const int cx = x + 8 * (field.cursor - field.first);
    const int cy = y + G - 2;
    Colour(FieldFocusTextSlot);
    SetWriteMode(XorPut);
    Rectangle(cx, cy, cx + 7, cy + 1);
    SetWriteMode(CopyPut);
  }

  DrawText(field.labelX, field.labelY, field.label, CurrentFont,
           GetColourSlot(focused ? FieldFocusLabelSlot : FieldLabelSlot), 255);
}

void EditInputField(InputFieldRecord& field, KeyCode& key) {
  std::string& text = *field.text;
  const int L = int(text.size());
  const int maxLength = field.maxLength, W = field.width;
  int cursor = field.cursor, first = field.first;

  switch (key) {
    case KeyBackspace:
      // In a full text the caret under the last character stands for the end: Backspace
      // takes that character, and the caret stays where the next one goes.
      if (L == maxLength && cursor == L) {
        text.pop_back();
        break;
      }
      if (cursor > 1) --cursor;
      if (cursor <= int(text.size())) text.erase(size_t(cursor - 1), 1);
      break;
    case KeyHome:
      cursor = 1;
      first = 1;
      break;
    case KeyLeft:
      if (cursor > 1) --cursor;
      break;
    case KeyRight:
      // A full text keeps the caret under its last character: there is no cell after it.
      if (cursor < (L < maxLength ? L + 1 : L)) ++cursor;
      break;
    case KeyEnd:
      cursor = L < maxLength ? L + 1 : L;
      first = cursor > W ? cursor - W + 1 : 1;
      break;
    case KeyDelete:
      if (cursor <= L) text.erase(size_t(cursor - 1), 1);
      break;
    default:
      if (key < 32 || key > 255) return;  // not ours: Tab, Enter, Esc and the like
      // A character the fonts leave blank would show as a gap: used, and not typed.
      if (L < maxLength && FontsDrawCharacter(uint8_t(key))) {
        text.insert(size_t(cursor - 1), 1, char(key));
        if (cursor < maxLength) ++cursor;
      }
      break;
  }
  key = 0;

  // The visible window follows the caret, and scrolls back when the end comes into view.
  const int newLength = int(text.size());
  if (cursor < first)
    first = cursor;
  else if (cursor > first + W - 1)
    first = cursor - W + 1;
  else if (first > 1 && first + W - 1 > newLength + 1)
    first = std::max(1, newLength - W + 2);

  field.cursor = uint8_t(cursor);
  field.first = uint8_t(first);
}

void RestartInputField(const std::string& text) {
  WindowRecord* w = CurrentWindow;
  if (w == nullptr || w->focus == nullptr) return;
  ControlNode* node = w->focus;
  do {
    if (node->kind == InputFieldControl &&
        static_cast<InputFieldRecord*>(node->control)->text == &text)
      break;
    node = node->next;
  } while (node != w->focus);
  if (node->kind != InputFieldControl ||
      static_cast<InputFieldRecord*>(node->control)->text != &text)
    return;
  InputFieldRecord& field = *static_cast<InputFieldRecord*>(node->control);
  field.cursor = 1;
  field.first = 1;
  ControlNode* old = w->focus;
  w->focus = node;
  if (old != node) {
    // Drawn after the focus moved, so a default button shows that Enter is its own again.
    if (old->kind == ButtonControl)
      DrawButton(*static_cast<ButtonRecord*>(old->control), false);
    else
      DrawInputField(*static_cast<InputFieldRecord*>(old->control), false, false);
  }
  DrawInputField(field, true, false);
}
