/*
 * Draws straight into video memory, one byte per pixel holding a colour number 0..15. The drawing
 * calls shift viewport coordinates by the viewport's upper left corner, cut the result to the
 * screen or viewport, write through ScreenPixel and report the touched box with MarkScreenChanged,
 * which tells the display where to look for changes. Colours, fill, write mode and viewport live
 * in one shared State that InitGraph sets back to its defaults. Apart from InitGraph, nothing here
 * shows the screen: the picture appears when the program next waits.
 */
#include "platform/graph.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/frame_internal.h"
#include "platform/video.h"

namespace {

// Absolute screen coordinates, corners inclusive. SetViewPort stores only ordered corners that lie
// on the screen and otherwise keeps the former viewport, so code using these fields can count on
// both.
struct ViewPort {
  int x1 = 0, y1 = 0, x2 = ScreenWidth - 1, y2 = ScreenHeight - 1;
  bool clip = true;
};

// The setters keep both colours within 0..15 and writeMode to CopyPut or XorPut; fillPattern is
// stored as given, and Bar takes everything except EmptyFill as solid.
struct GraphState {
  ViewPort view;
  int colour = 15;
  int fillPattern = SolidFill;
  int fillColour = 15;
  int writeMode = CopyPut;
};

GraphState State;

// The absolute rectangle that drawing may touch: the screen, narrowed to the viewport
// when it clips.
struct Limits {
  int x1, y1, x2, y2;
};

// A viewport that does not clip still moves the origin of coordinates, but drawing may then reach
// the whole screen.
Limits DrawLimits() {
  Limits l{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  if (State.view.clip) {
    l.x1 = std::max(l.x1, State.view.x1);
    l.y1 = std::max(l.y1, State.view.y1);
    l.x2 = std::min(l.x2, State.view.x2);
    l.y2 = std::min(l.y2, State.view.y2);
  }
  return l;
}

bool Inside(const Limits& l, int x, int y) {
  return x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2;
}

// Reports the box of a drawing to the display, cut to the limits.
void MarkWithin(const Limits& l, int x1, int y1, int x2, int y2) {
  // A line may run in either direction, so its corners are ordered before cutting. A box wholly
  // outside the limits comes out reversed, with x1 > x2 or y1 > y2.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  MarkScreenChanged(std::max(x1, l.x1), std::max(y1, l.y1), std::min(x2, l.x2), std::min(y2, l.y2));
}

// One pixel of a line or rectangle, in absolute coordinates, in the current write mode.
void Plot(const Limits& l, int x, int y) {
  if (!Inside(l, x, y)) return;
  uint8_t& p = ScreenPixel(x, y);
  uint8_t c = uint8_t(State.colour & 15);
  // XOR with the same colour twice restores the pixel: 5 ^ 15 = 10, then 10 ^ 15 = 5.
  p = State.writeMode == XorPut ? uint8_t((p ^ c) & 15) : c;
}

// Bresenham over the whole line, each pixel tested against the limits, so a clipped
// line covers exactly the pixels of the unclipped one.
void PlotLine(const Limits& l, int x1, int y1, int x2, int y2) {
  MarkWithin(l, x1, y1, x2, y2);
  // dy is kept negative, so one error term serves both axes. From (0,0) to (3,1): dx = 3, dy = -1,
  // err = 2, and the pixels are (0,0), (1,0), (2,1), (3,1).
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(l, x1, y1);
    if (x1 == x2 && y1 == y2) break;
    // Doubled once, before either step, because both tests must see the same error; when both
    // hold, the step is diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void FillAbsolute(const Limits& l, int x1, int y1, int x2, int y2, uint8_t colour) {
  x1 = std::max(x1, l.x1);
  y1 = std::max(y1, l.y1);
  x2 = std::min(x2, l.x2);
  y2 = std::min(y2, l.y2);
  // Without this test an empty width would turn into a huge size_t in the memset below.
  if (x1 > x2 || y1 > y2) return;
  MarkScreenChanged(x1, y1, x2, y2);
  for (int y = y1; y <= y2; ++y) std::memset(&ScreenPixel(x1, y), colour, size_t(x2 - x1 + 1));
}

void Order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

// count pixels of a block row, from column `from` on, packed two to a byte (left in the
// high nibble); the bytes of the row outside them are 0.
void PackRow(const uint8_t* pixels, int from, int count, int rowBytes, uint8_t* row) {
  // Needs count >= 1. With from = 1 and count = 4, the first pixel goes into the low nibble of
  // byte 0, the next two fill byte 1 and the last takes the high nibble of byte 2.
  std::memset(row, 0, size_t(rowBytes));
  int c = from, end = from + count;
  const uint8_t* p = pixels;
  if (c & 1) row[c++ / 2] = *p++ & 15;
  for (; c + 1 < end; c += 2, p += 2) row[c / 2] = uint8_t((p[0] & 15) << 4 | (p[1] & 15));
  if (c < end) row[c / 2] = uint8_t((*p & 15) << 4);
}

// count pixels of a packed block row, from column `from` on, one to a byte.
void UnpackRow(const uint8_t* row, int from, int count, uint8_t* out) {
  // Also needs count >= 1. It writes exactly count bytes, which lets PutImage unpack straight into
  // video memory without touching neighbouring pixels.
  int c = from, end = from + count;
  if (c & 1) *out++ = row[c++ / 2] & 15;
  for (; c + 1 < end; c += 2) {
    const uint8_t b = row[c / 2];
    *out++ = b >> 4;
    *out++ = b & 15;
  }
  if (c < end) *out = row[c / 2] >> 4;
}

// Four header bytes, then rows rounded up to whole bytes: 5 x 3 pixels take 4 + 3 * 3 = 13.
uint32_t BlockSize(int width, int height) {
  return 4 + uint32_t(height) * uint32_t((width + 1) / 2);
}

}  // namespace

// Driver 0 is BGI's request for detection and gives VGA too. On failure only driver changes; mode
// is set on success alone.
void InitGraph(int& driver, int& mode, const char*) {
  if (driver != VGA && driver != 0) {
    driver = grNotDetected;
    return;
  }
  if (!BackendOpenDisplay()) {
    driver = grNotDetected;
    return;
  }
  driver = VGA;
  mode = VGAHi;
  State = GraphState{};
  ResetVideo();
  // Video memory is reset first, then the earlier snapshots are dropped, so that ShowScreen
  // records the fresh screen as the one shown.
  ForgetShownScreen();
  ShowScreen();
}

void CloseGraph() { BackendCloseDisplay(); }

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  // The driver refuses a viewport that is empty or leaves the screen.
  if (x1 < 0 || y1 < 0 || x2 >= ScreenWidth || y2 >= ScreenHeight || x1 > x2 || y1 > y2) return;
  State.view = ViewPort{x1, y1, x2, y2, clip};
}

void GetViewSettings(int& x1, int& y1, int& x2, int& y2, bool& clip) {
  const ViewPort& v = State.view;
  x1 = v.x1, y1 = v.y1, x2 = v.x2, y2 = v.y2, clip = v.clip;
}

// The viewport itself is the area to clear, so the limits are the whole screen and the clip flag
// plays no part.
void ClearViewPort() {
  const ViewPort& v = State.view;
  FillAbsolute(Limits{0, 0, ScreenWidth - 1, ScreenHeight - 1}, v.x1, v.y1, v.x2, v.y2, 0);
}

int GetMaxX() { return ScreenWidth - 1; }
int GetMaxY() { return ScreenHeight - 1; }

void SetColor(int colour) { State.colour = colour & 15; }
int GetColor() { return State.colour; }

void GetFillSettings(int& pattern, int& colour) {
  pattern = State.fillPattern;
  colour = State.fillColour;
}

void SetFillStyle(int pattern, int colour) {
  State.fillPattern = pattern;
  State.fillColour = colour & 15;
}

void SetWriteMode(int mode) { State.writeMode = mode == XorPut ? XorPut : CopyPut; }

void Bar(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  // An empty fill still paints: it covers the bar with colour 0.
  uint8_t colour = State.fillPattern == EmptyFill ? 0 : uint8_t(State.fillColour);
  int ox = State.view.x1, oy = State.view.y1;
  FillAbsolute(DrawLimits(), x1 + ox, y1 + oy, x2 + ox, y2 + oy, colour);
}

// Every outline pixel is drawn once, so an XOR rectangle drawn twice leaves no trace
// and shows its corners the first time.
void Rectangle(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  Limits l = DrawLimits();
  int ox = State.view.x1, oy = State.view.y1;
  x1 += ox, x2 += ox, y1 += oy, y2 += oy;
  MarkWithin(l, x1, y1, x2, y2);
  for (int x = x1; x <= x2; ++x) Plot(l, x, y1);
  // A rectangle one row high has its bottom edge on its top edge; a second pass would undo it in
  // XOR mode.
  if (y2 != y1)
    for (int x = x1; x <= x2; ++x) Plot(l, x, y2);
  // The sides leave out the corner rows already drawn, and a rectangle one column wide has a
  // single side.
  for (int y = y1 + 1; y < y2; ++y) {
    Plot(l, x1, y);
    if (x2 != x1) Plot(l, x2, y);
  }
}

void Line(int x1, int y1, int x2, int y2) {
  int ox = State.view.x1, oy = State.view.y1;
  PlotLine(DrawLimits(), x1 + ox, y1 + oy, x2 + ox, y2 + oy);
}

void PutPixel(int x, int y, int colour) {
  x += State.view.x1;
  y += State.view.y1;
  if (!Inside(DrawLimits(), x, y)) return;
  ScreenPixel(x, y) = uint8_t(colour & 15);
  MarkScreenChanged(x, y, x, y);
}

// Reads any pixel on the screen, even outside a clipping viewport; off the screen the answer is 0.
int GetPixel(int x, int y) {
  x += State.view.x1;
  y += State.view.y1;
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
  return ScreenPixel(x, y);
}

uint32_t ImageSize(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  return BlockSize(x2 - x1 + 1, y2 - y1 + 1);
}

// The buffer must hold ImageSize bytes for the same corners. The viewport only shifts the block
// here; its clipping does not limit what is saved.
void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  Order(x1, x2);
  Order(y1, y2);
  int width = x2 - x1 + 1, height = y2 - y1 + 1;
  auto* out = static_cast<uint8_t*>(buffer);
  out[0] = uint8_t(width), out[1] = uint8_t(width >> 8);
  out[2] = uint8_t(height), out[3] = uint8_t(height >> 8);
  uint8_t* row = out + 4;
  int rowBytes = (width + 1) / 2;
  int ax = x1 + State.view.x1, ay = y1 + State.view.y1;
  // The columns of the block that are on the screen.
  int c0 = std::max(0, -ax), c1 = std::min(width - 1, ScreenWidth - 1 - ax);
  for (int r = 0; r < height; ++r, row += rowBytes) {
    int y = ay + r;
    // Rows off the screen are still written, as zeros, so every row keeps its fixed place in the
    // block.
    if (y < 0 || y >= ScreenHeight || c0 > c1) {
      std::memset(row, 0, size_t(rowBytes));
      continue;
    }
    PackRow(&ScreenPixel(ax + c0, y), c0, c1 - c0 + 1, rowBytes, row);
  }
}

void PutImage(int x, int y, const void* buffer, int op) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  int width = in[0] | in[1] << 8, height = in[2] | in[3] << 8;
  const uint8_t* row = in + 4;
  int rowBytes = (width + 1) / 2;
  Limits l = DrawLimits();
  int ax = x + State.view.x1, ay = y + State.view.y1;
  int c0 = std::max(0, l.x1 - ax), c1 = std::min(width - 1, l.x2 - ax);
  int r0 = std::max(0, l.y1 - ay), r1 = std::min(height - 1, l.y2 - ay);
  // c0..c1 and r0..r1 count within the block. Nothing is left when it lies outside the limits or
  // has a zero width or height.
  if (c0 > c1 || r0 > r1) return;
  MarkScreenChanged(ax + c0, ay + r0, ax + c1, ay + r1);
  const int count = c1 - c0 + 1;
  // One screen row is enough, since count has already been cut to the screen.
  uint8_t values[ScreenWidth];
  row += size_t(r0) * size_t(rowBytes);
  for (int r = r0; r <= r1; ++r, row += rowBytes) {
    uint8_t* p = &ScreenPixel(ax + c0, ay + r);
    // An op outside the known modes copies, as CopyPut does.
    if (op == CopyPut || op < XorPut || op > NotPut) {
      UnpackRow(row, c0, count, p);
      continue;
    }
    UnpackRow(row, c0, count, values);
    switch (op) {
      case XorPut:
        for (int c = 0; c < count; ++c) p[c] = (p[c] ^ values[c]) & 15;
        break;
      case OrPut:
        for (int c = 0; c < count; ++c) p[c] = (p[c] | values[c]) & 15;
        break;
      case AndPut:
        for (int c = 0; c < count; ++c) p[c] = p[c] & values[c];
        break;
      default:  // NotPut
        // The old pixel plays no part: a saved 5 is put as 10. The mask drops the higher bits that
        // ~ sets.
        for (int c = 0; c < count; ++c) p[c] = ~values[c] & 15;
        break;
    }
  }
}

void SetPalette(int colour, int value) { WritePaletteRegister(colour, uint8_t(value)); }

void SetRGBPalette(int dacRegister, int red, int green, int blue) {
  WriteDacRegister(dacRegister, uint8_t(red), uint8_t(green), uint8_t(blue));
}
