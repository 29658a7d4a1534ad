// Windows with a bevelled frame, a title bar and a close box; a ring of controls (buttons
// and input fields) and the dialog loop that moves the focus among them.
#include "ui/window.h"

#include <algorithm>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/pointer.h"
#include "ui/inputfield.h"
#include "ui/palette.h"
#include "ui/text.h"

// The toolkit's own 16 x 16 close box, used until the program installs its picture.
const Image4 DefaultCloseBoxPicture[4 + 16 * 8] = {
    16,   0,    16,   0,                             // width, height
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7,  // FFFFFFFFFFFFFFF7
    0xF7, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x78,  // F777777777777778
    0xF7, 0x77, 0x87, 0x77, 0x77, 0x78, 0x77, 0x78,  // F777877777787778
    0xF7, 0x78, 0x78, 0x77, 0x77, 0x87, 0x87, 0x78,  // F778787777878778
    0xF7, 0x77, 0x77, 0x87, 0x78, 0x77, 0x77, 0x78,  // F777778778777778
    0xF7, 0x7F, 0x77, 0x78, 0x87, 0x77, 0xF7, 0x78,  // F77F77788777F778
    0xF7, 0x77, 0xF7, 0x77, 0x77, 0x7F, 0x77, 0x78,  // F777F777777F7778
    0xF7, 0x77, 0x77, 0x77, 0x77, 0xF7, 0x77, 0x78,  // F777777777F77778
    0xF7, 0x77, 0x78, 0x77, 0x77, 0x77, 0x77, 0x78,  // F777787777777778
    0xF7, 0x77, 0x87, 0x77, 0x77, 0x78, 0x77, 0x78,  // F777877777787778
    0xF7, 0x78, 0x77, 0x7F, 0xF7, 0x77, 0x87, 0x78,  // F778777FF7778778
    0xF7, 0x77, 0x77, 0xF7, 0x7F, 0x77, 0x77, 0x78,  // F77777F77F777778
    0xF7, 0x7F, 0x7F, 0x77, 0x77, 0xF7, 0xF7, 0x78,  // F77F7F7777F7F778
    0xF7, 0x77, 0xF7, 0x77, 0x77, 0x7F, 0x77, 0x78,  // F777F777777F7778
    0xF7, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x78,  // F777777777777778
    0x78, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88,  // 7888888888888888
};

// Top of the stack of open windows, chained through `previous`, and null when none is open.
// LinkControl, AddButton, SetWindowHelp and RunDialog expect it to be set, so OpenWindow has to
// come first.
WindowRecord* CurrentWindow = nullptr;
// The size of this picture is read anew when a title bar is drawn and when a press is tested.
// Install a picture of another size while no window is open, or presses are tested against a box
// that is not the one on the screen.
const Image4* CloseBoxPicture = DefaultCloseBoxPicture;

namespace {

void Colour(uint8_t slot) { SetColor(GetColourSlot(slot)); }
void Fill(uint8_t slot) { SetFillStyle(SolidFill, GetColourSlot(slot)); }
void Dot(int x, int y, uint8_t slot) { PutPixel(x, y, GetColourSlot(slot)); }

void WholeScreenViewPort() { SetViewPort(0, 0, GetMaxX(), GetMaxY(), false); }

// The right and bottom edges are inclusive, hence the - 1. Graph calls then take window
// coordinates, as DrawText and BlitImage4 do through OriginX and OriginY, and are clipped short of
// the outer frame.
void WindowViewPort(const WindowRecord& w) {
  SetViewPort(w.x, w.y, w.x + w.width - 1, w.y + w.height - 1, true);
}

// Title bar height: the close box, or the font plus a row above and below if that is taller.
int TitleBarHeight() {
  int tb = ImageHeight(CloseBoxPicture);
  // The 16-row default box and a 14-row font agree: 14 + 2 = 16.
  if (GlyphHeight + 2 > tb) tb = GlyphHeight + 2;
  return tb;
}

// Takes screen coordinates and needs the whole-screen viewport. The drawing reaches 4 pixels out
// at the left and top and to x + width + 3 and y + height + 3 at the right and bottom, which is
// the area OpenWindow saves beforehand; a wider frame needs a wider saved area.
void DrawFrame(int x, int y, int width, int height, int iw, int tb) {
  struct Box {
    uint8_t slot;
    int x1, y1, x2, y2;
  };
  const int r = x + width, b = y + height, t = x + width - iw;
  const Box boxes[] = {
      {FrameLightSlot, x - 4, y - 4, r + 2, b + 2},
      {FrameLightSlot, x - 3, y - 3, t - 2, y + tb - 1},
      {FrameLightSlot, x - 1, y + tb + 2, r - 1, b - 1},
      {FrameLightSlot, t - 1, y - 3, r + 1, y + tb - 1},
      {FrameLightSlot, x - 3, y + tb, r + 1, b + 1},
      {FrameDarkSlot, x - 3, y - 3, r + 3, b + 3},
      {FrameDarkSlot, x - 2, y - 2, t - 1, y + tb},
      {FrameDarkSlot, x, y + tb + 3, r, b},
      {FrameDarkSlot, t, y - 2, r + 2, y + tb},
      {FrameDarkSlot, x - 2, y + tb + 1, r + 2, b + 2},
      {FrameFaceSlot, x - 3, y - 3, r + 2, b + 2},
      {FrameFaceSlot, x - 3, y - 3, t - 1, y + tb},
      {FrameFaceSlot, t - 1, y - 3, r + 2, y + tb},
      {FrameFaceSlot, x - 3, y + tb, r + 2, b + 2},
  };
  // The order of the table makes the bevel. The light box ends at r + 2 and the dark one starts at
  // x - 3; the face box from x - 3 to r + 2 comes later and hides the light right edge and the
  // dark left edge. Light stays at x - 4 and dark at r + 3.
  for (const Box& box : boxes) {
    Colour(box.slot);
    Rectangle(box.x1, box.y1, box.x2, box.y2);
  }
  // Face-coloured dots where light and dark edges meet. The first two points lie in none of the
  // boxes, so without their dots the old screen would show through there.
  const int corners[][2] = {
      {x - 4, b + 3},  {r + 3, y - 4},  {x - 2, b + 1}, {r + 1, y + tb + 1}, {x - 1, b},
      {r, y + tb + 2}, {t, y + tb - 1}, {r + 1, y - 2}, {x - 2, y + tb - 1}, {t - 2, y - 2}};
  for (const auto& c : corners) Dot(c[0], c[1], FrameFaceSlot);

  // These fills finish the bevels as well: the client bar covers the right and bottom of a light
  // box and the left and top of a dark one, and the title bar's fill does the same to its two
  // rectangles. They must follow the lines.
  Fill(ClientSlot);
  Bar(x, y + tb + 3, r - 1, b - 1);
  Colour(TitleLightSlot);
  Rectangle(x - 1, y - 1, t - 4, y + tb - 3);
  Colour(TitleDarkSlot);
  Rectangle(x, y, t - 3, y + tb - 2);
  Fill(TitleBarSlot);
  Bar(x, y, t - 4, y + tb - 3);
  Dot(x - 1, y + tb - 2, TitleBarSlot);
  Dot(t - 3, y - 1, TitleBarSlot);
}

// A node that is not a button is taken for an input field, so a third kind needs a branch here, in
// ControlArea and in CloseWindow. The field's frame is left out because AddInputField has drawn it
// and the focus does not alter it.
void DrawControl(ControlNode* node, bool focused) {
  if (node->kind == ButtonControl)
    DrawButton(*static_cast<ButtonRecord*>(node->control), focused);
  else
    DrawInputField(*static_cast<InputFieldRecord*>(node->control), focused, false);
}

// Where a press of the pointer hits a control, on the screen: a button's face and bevel,
// an input field's cells and the frame around them.
ScreenRect ControlArea(const WindowRecord& w, const ControlNode& node) {
  int x1, y1, x2, y2;
  if (node.kind == ButtonControl) {
    const ButtonRecord& b = *static_cast<const ButtonRecord*>(node.control);
    // The bevel is 2 pixels wide and the outline beyond it does not count: x = 10 and width = 50
    // give columns 8 to 61, both inclusive.
    x1 = b.x - 2, y1 = b.y - 2, x2 = b.x + b.width + 1, y2 = b.y + b.height + 1;
  } else {
    const InputFieldRecord& f = *static_cast<const InputFieldRecord*>(node.control);
    x1 = f.x - 8, y1 = f.y - 3, x2 = f.x + 8 * f.width + 7, y2 = f.y + GlyphHeight + 2;
  }
  // Records hold window coordinates while pointer events come in screen coordinates, so the
  // window's corner is added.
  return ScreenRect{w.x + x1, w.y + y1, w.x + x2, w.y + y2};
}

// Tells the pointer's side where the current window's input fields are (none without a
// window): the window on top is the one whose dialog takes the presses.
void PublishTextFields() {
  ScreenRect areas[MaxTextFieldAreas];
  int count = 0;
  if (const WindowRecord* w = CurrentWindow) {
    const ControlNode* node = w->focus;
    // The ring has no null end, so controlCount stops the walk; at 0 the null focus is not
    // followed. Fields beyond MaxTextFieldAreas are left out.
    for (int i = 0; i < w->controlCount && count < MaxTextFieldAreas; ++i, node = node->next)
      if (node->kind == InputFieldControl) areas[count++] = ControlArea(*w, *node);
  }
  SetTextFieldAreas(areas, count);
}

}  // namespace

void OpenWindow(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view title) {
  WindowRecord* w = new WindowRecord{};
  w->previous = CurrentWindow;
  // The window beneath may still have its clipped viewport set, and the saving and framing below
  // work in screen coordinates.
  WholeScreenViewPort();
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  OriginX = x;
  OriginY = y;
  w->savedSize = ImageSize(x - 4, y - 4, x + width + 3, y + height + 3);
  w->savedBackground = new uint8_t[w->savedSize];
  // The background must be taken before the first pixel of the frame is drawn, as CloseWindow puts
  // back exactly this rectangle.
  GetImage(x - 4, y - 4, x + width + 3, y + height + 3, w->savedBackground);
  w->controlCount = 0;
  w->focus = nullptr;
  w->defaultResult = 0;

  const int iw = ImageWidth(CloseBoxPicture);
  const int tb = TitleBarHeight();
  DrawFrame(x, y, width, height, iw, tb);

  // Centres the title in what the close box leaves free: width 200, a 16-pixel box and 5
  // characters give (200 - 16 - 40 - 3) / 2 = 70.
  const int tx = (width - iw - 8 * int(title.size()) - 3) / 2;
  const int ty = (tb - GlyphHeight - 2) / 2;
  DrawText(int16_t(tx), int16_t(ty), title, CurrentFont, GetColourSlot(TitleTextSlot), 255);

  SetFillStyle(SolidFill, 0);
  // Bar takes screen coordinates here and BlitImage4 adds the origin, so both start at the same
  // pixel. The fill is tb rows high and covers what a picture shorter than the title bar leaves
  // open.
  Bar(x + width - iw + 1, y - 1, x + width, y + tb - 2);
  BlitImage4(int16_t(width - iw + 1), -1, CloseBoxPicture, 255);

  // Set after the frame, which lies partly outside this clipped area. Publishing comes after
  // CurrentWindow changes, so that the new window's empty list replaces the fields of the one
  // beneath.
  WindowViewPort(*w);
  CurrentWindow = w;
  PublishTextFields();
}

void CloseWindow() {
  WholeScreenViewPort();
  WindowRecord* w = CurrentWindow;
  if (w == nullptr) return;
  // The saved pixels overwrite whatever is there now, so windows have to close in the reverse
  // order of opening; taking them from the top of the stack ensures it.
  PutImage(w->x - 4, w->y - 4, w->savedBackground, CopyPut);
  delete[] w->savedBackground;

  ControlNode* node = w->focus;
  for (int i = 0; i < w->controlCount; ++i) {
    ControlNode* next = node->next;
    // `control` is an untyped pointer, so it is cast back to its real type for the delete to run
    // the right destructor. A field's text is the caller's string and is left alone.
    if (node->kind == ButtonControl)
      delete static_cast<ButtonRecord*>(node->control);
    else
      delete static_cast<InputFieldRecord*>(node->control);
    delete node;
    node = next;
  }

  CurrentWindow = w->previous;
  delete w;
  if (CurrentWindow != nullptr) {
    OriginX = CurrentWindow->x;
    OriginY = CurrentWindow->y;
    WindowViewPort(*CurrentWindow);
  } else {
    OriginX = 0;
    OriginY = 0;
  }
  PublishTextFields();
}

// Takes ownership of `control`, which CloseWindow deletes according to `kind`. Before the focus
// has moved, the first control added keeps it and Tab visits the others in the order they were
// added.
void LinkControl(uint8_t kind, void* control) {
  ControlNode* node = new ControlNode{kind, control, nullptr, nullptr};
  ControlNode*& head = CurrentWindow->focus;
  if (head == nullptr) {
    // A lone node is its own neighbour, so Tab returns to it without a special case.
    node->previous = node;
    node->next = node;
    head = node;
  } else {
    // Inserting before the head means appending to the ring: adding C to A, B gives A, B, C and
    // back to A. The old last node must be linked to the new one before head->previous is
    // overwritten.
    node->previous = head->previous;
    node->next = head;
    head->previous->next = node;
    head->previous = node;
  }
  ++CurrentWindow->controlCount;
  PublishTextFields();
}

void AddButton(int16_t x, int16_t y, int16_t width, int16_t height, const Image4* icon,
               std::string_view text, int16_t resultCode, bool isDefault) {
  ButtonRecord* button =
      new ButtonRecord{x, y, width, height, icon, std::string(text), resultCode, isDefault};
  // With several default buttons the last one added wins. RunDialog returns this code when Enter
  // is pressed in an input field.
  if (isDefault) CurrentWindow->defaultResult = resultCode;
  LinkControl(ButtonControl, button);
  DrawButton(*button, false);
}

void DrawButton(const ButtonRecord& button, bool focused) {
  const int X = button.x, Y = button.y, W = button.width, H = button.height;
  if (focused) {
    Colour(ButtonOutlineSlot);
    Rectangle(X - 3, Y - 4, X + W + 2, Y + H + 3);
    Rectangle(X - 4, Y - 3, X + W + 3, Y + H + 2);
  } else {
    // The focus ring is two crossed rectangles; these two nested ones cover all its pixels. The
    // outline drawn next also crosses the button itself, where the bevel and face below paint over
    // it, so it has to come first.
    Colour(ClientSlot);
    Rectangle(X - 3, Y - 3, X + W + 2, Y + H + 2);
    Rectangle(X - 4, Y - 4, X + W + 3, Y + H + 3);
    Colour(ButtonOutlineSlot);
    Rectangle(X - 3, Y - 1, X + W + 2, Y + H);
    Rectangle(X - 1, Y - 3, X + W, Y + H + 2);
  }

  Colour(ButtonLightSlot);
  Rectangle(X - 2, Y - 2, X + W, Y + H);
  Colour(ButtonDarkSlot);
  Rectangle(X - 1, Y - 1, X + W + 1, Y + H + 1);
  Colour(ButtonLightSlot);
  Rectangle(X - 1, Y - 1, X + W - 1, Y + H - 1);
  Colour(ButtonDarkSlot);
  Rectangle(X, Y, X + W, Y + H);
  Fill(ButtonFaceSlot);
  Bar(X, Y, X + W - 1, Y + H - 1);
  Dot(X - 2, Y - 2, ButtonOutlineSlot);
  Dot(X - 2, Y + H + 1, ButtonOutlineSlot);
  Dot(X + W + 1, Y - 2, ButtonOutlineSlot);
  Dot(X + W + 1, Y + H + 1, ButtonOutlineSlot);
  Dot(X, Y, ButtonLightSlot);
  Dot(X, Y + H - 1, ButtonLightSlot);
  Dot(X + W - 1, Y, ButtonLightSlot);
  Dot(X + W - 1, Y + H - 1, ButtonDarkSlot);
  Dot(X - 1, Y + H, ButtonFaceSlot);
  Dot(X + W, Y - 1, ButtonFaceSlot);

  // One pixel stays free on either side. With W = 100 and a 16-pixel icon the text starts at X +
  // 18 and has 81 pixels.
  int tx = X + 1, tw = W - 2;
  if (button.icon != nullptr) {
    const int iw = ImageWidth(button.icon), ih = ImageHeight(button.icon);
    BlitImage4(int16_t(X + 1), int16_t(Y + (H - ih) / 2), button.icon, 255);
    tx += iw + 1;
    tw -= iw + 1;
  }

  // A default button speaks for Enter while an input field holds the focus.
  const bool fieldFocused = CurrentWindow != nullptr && CurrentWindow->focus != nullptr &&
                            CurrentWindow->focus->kind != ButtonControl;
  const uint8_t textColour = GetColourSlot(
      focused || (button.isDefault && fieldFocused) ? ButtonFocusTextSlot : ButtonTextSlot);
  const uint8_t dialogColour = GetColourSlot(DialogTextSlot);
  // DrawDialogText takes its colour from this slot, so the slot is borrowed for the caption and
  // then restored for later dialog texts.
  SetColourSlot(DialogTextSlot, textColour);
  DrawDialogText(int16_t(tx), int16_t(Y + 1), int16_t(tw), int16_t(H - 2), button.text);
  SetColourSlot(DialogTextSlot, dialogColour);
}

namespace {

// What a press of the pointer's left button (or a finger) hits in the window: one of its
// controls, the close box, or nothing (nullptr, false).
ControlNode* ControlAt(const WindowRecord& w, int x, int y, bool& closeBox) {
  const int iw = ImageWidth(CloseBoxPicture), ih = ImageHeight(CloseBoxPicture);
  // Must match the place where OpenWindow draws the picture. The box is tested before the
  // controls, and the search starts at the focus, which therefore wins where areas overlap.
  const int cx = w.x + w.width - iw + 1, cy = w.y - 1;
  closeBox = x >= cx && x < cx + iw && y >= cy && y < cy + ih;
  if (closeBox) return nullptr;
  ControlNode* node = w.focus;
  for (int i = 0; i < w.controlCount; ++i, node = node->next) {
    const ScreenRect r = ControlArea(w, *node);
    if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return node;
  }
  return nullptr;
}

}  // namespace

// Needs a window with at least one control, and leaves closing it to the caller. Esc and the close
// box return 1, so a button with code 1 cannot be told from them.
int16_t RunDialog() {
  WindowRecord* w = CurrentWindow;
  DrawControl(w->focus, true);
  KeyCode key;
  for (;;) {
    // A click on a button presses it, on a field gives it the focus, on the close box
    // is Esc; other pointer events mean nothing here.
    const InputEvent in = ReadInput();
    if (!in.isKey) {
      const PointerEvent& e = in.pointer;
      if (e.kind != PointerKind::Press || e.button != PointerButton::Left) continue;
      bool closeBox = false;
      ControlNode* hit = ControlAt(*w, e.x, e.y, closeBox);
      if (closeBox) {
        key = KeyEsc;
        break;
      }
      if (hit == nullptr) continue;
      if (hit != w->focus) {
        DrawControl(w->focus, false);
        w->focus = hit;
        DrawControl(w->focus, true);
      }
      if (hit->kind != ButtonControl) continue;
      // The focus is already on the clicked button, so treating the press as Enter returns that
      // button's code below.
      key = KeyEnter;
      break;
    }
    key = in.key;
    if (w->focus->kind == InputFieldControl) {
      InputFieldRecord& field = *static_cast<InputFieldRecord*>(w->focus->control);
      // Sets `key` to 0 when the field has used it; the tests below then act on keys the field
      // refused, such as Tab, Enter and Esc.
      EditInputField(field, key);
      DrawInputField(field, true, false);
    }
    // Runs a nested dialog that closes its own window before returning, so `w` is on top again
    // when the loop goes on.
    if (key == KeyF1 && !w->helpText.empty()) HelpBox(w->helpText);
    if (key == KeyTab || key == KeyShiftTab) {
      DrawControl(w->focus, false);
      w->focus = key == KeyTab ? w->focus->next : w->focus->previous;
      DrawControl(w->focus, true);
    }
    if (key == KeyEsc || key == KeyEnter) break;
  }
  if (key == KeyEsc) return 1;
  if (w->focus->kind == ButtonControl)
    return static_cast<ButtonRecord*>(w->focus->control)->resultCode;
  return w->defaultResult;
}

// Belongs to the window on top, so it is set after OpenWindow; RunDialog shows it on F1.
void SetWindowHelp(std::string_view dialogText) { CurrentWindow->helpText = dialogText; }

void HelpBox(std::string_view dialogText) {
  int x1, y1, x2, y2, pattern, fill;
  bool clip;
  // Opening and closing a window changes the viewport, fill and colour, so they are kept here and
  // put back at the end for a caller interrupted in its drawing.
  GetViewSettings(x1, y1, x2, y2, clip);
  GetFillSettings(pattern, fill);
  const int colour = GetColor();

  // Sized and placed like a message box, its lines left-aligned in columns.
  const std::string_view button = T_("\x03Понятно");
  const int closeBox = ImageHeight(CloseBoxPicture);
  int16_t tw, th, bw, bh;
  MeasureText(dialogText, tw, th);
  MeasureText(button, bw, bh);
  bw = int16_t(bw + 4);
  // DrawButton offers its text 2 rows less than the height, and DrawDialogText skips a line that
  // does not fit whole. A 14-row caption gets 18 here and so has 16.
  bh = int16_t(bh + 4);
  const int W = std::max(tw + 20, bw + 28);
  // With th = 42, bh = 18 and a 16-row close box H is 124: text from row 26, button from row 92 to
  // 109, 14 rows below it.
  const int H = th + bh + closeBox + 48;
  OpenWindow(int16_t((GetMaxX() + 1 - W) / 2), int16_t((GetMaxY() + 1 - H) / 2), int16_t(W),
             int16_t(H), T_("Клавиши"));
  DrawDialogText(int16_t((W - tw) / 2), int16_t(closeBox + 10), tw, th, dialogText);
  AddButton(int16_t((W - bw) / 2), int16_t(th + closeBox + 34), bw, bh, nullptr, button, 0, true);
  RunDialog();
  CloseWindow();

  SetViewPort(x1, y1, x2, y2, clip);
  SetFillStyle(pattern, fill);
  SetColor(colour);
}

void SetWindowPicture(uint8_t which, const Image4* picture) {
  // Other values of `which` are ignored. The pointer itself is kept, so the picture must stay
  // valid while windows use it.
  if (which == 255) CloseBoxPicture = picture;
}
