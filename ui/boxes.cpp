// The notice with one button and the yes/no question, sized from their texts and
// centred on the screen.
#include "ui/boxes.h"

#include <algorithm>

#include "platform/graph.h"
#include "platform/language.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// Width (plus one pixel of spacing) and height of an optional icon.
void IconSize(const Image4* icon, int& width, int& height) {
  // Without an icon both sizes are 0, so the callers' sums and maxima need no special case.
  width = icon != nullptr ? ImageWidth(icon) + 1 : 0;
  height = icon != nullptr ? ImageHeight(icon) : 0;
}

}  // namespace

void MessageBox(std::string_view text, const Image4* icon, std::string_view buttonText) {
  const int closeBox = ImageHeight(CloseBoxPicture);
  int16_t tw, th, bw, bh;
  MeasureText(text, tw, th);
  MeasureText(buttonText, bw, bh);
  bw += 4;
  bh += 4;
  int iw, ih;
  IconSize(icon, iw, ih);
  const int a = iw + bw;
  const int b = std::max<int>(ih, bh);
  const int W = std::max<int>(tw + 20, a + 28);
  // The 48 is 10 above the text, 24 between text and button and 14 below the button, matching the
  // positions used further down.
  const int H = th + b + closeBox + 48;

  // GetMaxX is the last column, hence the + 1: on a 640-pixel screen a window 200 wide starts at
  // 220.
  OpenWindow(int16_t((GetMaxX() + 1 - W) / 2), int16_t((GetMaxY() + 1 - H) / 2), int16_t(W),
             int16_t(H), T_("Внимание"));
  DrawDialogText(int16_t((W - tw) / 2), int16_t(closeBox + 10), tw, th, text);
  AddButton(int16_t((W - a) / 2), int16_t(th + closeBox + 34), int16_t(a), int16_t(b), icon,
            buttonText, 0, true);
  RunDialog();
  CloseWindow();
}

bool ConfirmBox(std::string_view text, const Image4* yesIcon, const Image4* noIcon,
                std::string_view yesText, std::string_view noText) {
  const int closeBox = ImageHeight(CloseBoxPicture);
  int16_t tw, th, w1, h1, w2, h2;
  MeasureText(text, tw, th);
  MeasureText(yesText, w1, h1);
  MeasureText(noText, w2, h2);
  w1 += 4;
  h1 += 4;
  w2 += 4;
  h2 += 4;
  int i1w, i1h, i2w, i2h;
  IconSize(yesIcon, i1w, i1h);
  IconSize(noIcon, i2w, i2h);
  // Both buttons get the larger width and height, so they match whatever their texts and icons.
  const int bw = std::max(i1w + w1, i2w + w2);
  const int bh = std::max({i1h, int(h1), i2h, int(h2)});
  // The 46 is the gap of 18 between the buttons and 14 at each side. With bw = 60 and a short text
  // W is 166, and the buttons start at 14 and 92.
  const int W = std::max(tw + 20, 2 * bw + 46);
  const int H = th + bh + closeBox + 48;

  OpenWindow(int16_t((GetMaxX() + 1 - W) / 2), int16_t((GetMaxY() + 1 - H) / 2), int16_t(W),
             int16_t(H), T_("Подтвердите"));
  DrawDialogText(int16_t((W - tw) / 2), int16_t(closeBox + 10), tw, th, text);
  const int bx = (W - 2 * bw - 18) / 2;
  const int by = th + closeBox + 34;
  AddButton(int16_t(bx), int16_t(by), int16_t(bw), int16_t(bh), yesIcon, yesText, 0, true);
  AddButton(int16_t(bx + bw + 18), int16_t(by), int16_t(bw), int16_t(bh), noIcon, noText, 1, false);
  const int16_t r = RunDialog();
  CloseWindow();
  // The yes button was added with result 0, so any other result counts as no.
  return r == 0;
}

std::string RetryBoxText(std::string_view message) {
  std::string text = "\r\x03";
  text += message;
  text += "\r\r";
  // The framing takes 4 bytes, so a message of up to 251 fits whole. Beyond that the closing line
  // breaks go first, then the message's end.
  if (text.size() > 255) text.resize(255);  // a dialog text holds at most 255 bytes
  return text;
}

// With no icons, the buttons are sized from their texts alone.
bool RetryBox(std::string_view message) {
  return ConfirmBox(RetryBoxText(message), nullptr, nullptr, T_("\n\x03Повтор\n\n"),
                    T_("\n\x03 Отмена \n\n"));
}
