#include "tools/pictures/art.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "tools/pictures/glyphs.h"

const PictureSize PictureSizes[PictureCount] = {
    {"SB00", 80, 16},      {"SB02", 80, 15},      {"SB0400", 80, 15},    {"SB0404", 80, 15},
    {"SB0600", 80, 15},    {"SB0604", 80, 15},    {"SB0606", 80, 15},    {"SB08", 80, 15},
    {"SB0A", 80, 15},      {"SB0C00", 80, 15},    {"SB0C04", 80, 15},    {"SB0E00", 80, 15},
    {"SB0E04", 80, 15},    {"SB1C", 80, 15},      {"SB1E", 80, 15},      {"SB1F", 80, 15},
    {"VIEW1", 114, 106},   {"VIEW2", 96, 110},    {"SIDES1", 114, 16},   {"SIDES2", 8, 110},
    {"BTNUP", 114, 37},    {"BTNUPP", 114, 37},   {"BTNDN", 114, 37},    {"BTNDNP", 114, 37},
    {"BTNLT", 32, 108},    {"BTNLTP", 32, 108},   {"BTNRT", 32, 108},    {"BTNRTP", 32, 108},
    {"SQR00", 20, 20},     {"SQR01", 20, 20},     {"SQR02", 20, 20},     {"SQR03", 20, 20},
    {"SQRHT00", 20, 20},   {"SQRHT01", 20, 20},   {"SQRHT02", 20, 20},   {"SQRHT03", 20, 20},
    {"SQREM00", 20, 20},   {"SQREM01", 20, 20},   {"SQREM02", 20, 20},   {"SQREM03", 20, 20},
    {"SQROUT00", 21, 21},  {"SQROUT01", 21, 21},  {"SQROUT02", 21, 21},  {"SQROUT03", 21, 21},
    {"SQREM", 5, 5},       {"SQRFL", 5, 5},       {"SQREMSM", 4, 4},     {"SQRFLSM", 4, 4},
    {"SHADOW", 114, 16},   {"BTNCLOSE", 19, 19},  {"DISPLAYT", 141, 18}, {"DISPLAYB", 141, 18},
    {"DISPLAYS", 141, 16}, {"MM01ICON", 527, 22}, {"MM02ICON", 527, 22}, {"MM03ICON", 527, 22},
    {"MM04ICON", 527, 22}, {"BACKGRND", 160, 96}, {"TITLE", 385, 49},    {"VERSION", 104, 49},
};

namespace {

// ---------------------------------------------------------------------------------------
// Board cells. A cell picture is drawn at the cell's top-left pixel, where the board has
// its grid dot; its top row and left column are the grid lines toward the cells above and
// to the left. Variant bit 1: the cell above belongs to the same piece, bit 2: the cell to
// the left does. Open borders are filled, so one piece reads as one shape, while closed
// ones stay transparent and the grid shows between pieces. The corner pixel is drawn only
// by a cell joined both above and to the left, whose corner lies inside the piece (or in
// its inner corner); lifting such a cell puts the dot back, and the board redraws the
// figure's outline over it where the outline runs through that corner.

constexpr bool OpenAbove(int variant) { return variant & 1; }
constexpr bool OpenLeft(int variant) { return variant & 2; }

// A solid cell: key 0 around it. face is its body, edge its lit rim, two pixels wide
// along the closed top and left borders.
Picture SolidCell(const std::string& name, int variant, uint8_t face, uint8_t edge) {
  Picture p = NewPicture(name, 20, 20, Black);
  const bool above = OpenAbove(variant), left = OpenLeft(variant);
  Fill(p, 1, 1, 19, 19, face);
  if (above) HLine(p, 1, 19, 0, face);
  if (left) VLine(p, 0, 1, 19, face);
  if (!above) Fill(p, left ? 0 : 1, 1, left ? 20 : 19, 2, edge);
  if (!left) Fill(p, 1, above ? 0 : 1, 2, above ? 20 : 19, edge);
  if (above && left) p.At(0, 0) = face;
  return p;
}

// The empty board under a cell: black, with the grid row and column kept (key 15) where
// the cell's borders are closed. An open border was covered by the piece, so it is
// blacked out again; the board redraws the figure outline afterwards.
Picture EmptyCell(const std::string& name, int variant) {
  Picture p = NewPicture(name, 20, 20, Black);
  p.At(0, 0) = Clear;
  if (!OpenAbove(variant)) HLine(p, 1, 19, 0, Clear);
  if (!OpenLeft(variant)) VLine(p, 0, 1, 19, Clear);
  if (OpenAbove(variant) && OpenLeft(variant)) p.At(0, 0) = GridDot;
  return p;
}

// The answer: an outline around the piece, with a light hatch inside, key 15. The cell
// draws its whole box; an open border is drawn over again in the inside look, which wipes
// the line that the cell above or to the left drew there (they come first).
Picture AnswerCell(const std::string& name, int variant) {
  Picture p = NewPicture(name, 21, 21, Clear);
  auto hatch = [](int x, int y) { return (x + y) % 4 == 0; };
  for (int y = 1; y < 20; ++y)
    for (int x = 1; x < 20; ++x)
      if (hatch(x, y)) p.At(x, y) = Green0;
  HLine(p, 0, 20, 20, Green2);
  VLine(p, 20, 0, 20, Green2);
  if (OpenAbove(variant)) {
    for (int x = 1; x < 20; ++x) p.At(x, 0) = hatch(x, 0) ? Green0 : Black;
  } else {
    HLine(p, 0, 20, 0, Green2);
  }
  if (OpenLeft(variant)) {
    for (int y = 1; y < 20; ++y) p.At(0, y) = hatch(0, y) ? Green0 : Black;
  } else {
    VLine(p, 0, 0, 20, Green2);
  }
  if (OpenAbove(variant) && OpenLeft(variant)) p.At(0, 0) = hatch(0, 0) ? Green0 : Black;
  return p;
}

// ---------------------------------------------------------------------------------------
// Piece list strips: one row of a piece in a 5-cell grid, cells 16 wide and 15 high. The
// row is given as five bits (leftmost cell 10h) and the cells that continue the piece from
// the strip above. Blues 4..6 only, so that the lightening of the framed piece stays blue.

// The empty strip is one row taller. Its last row shows only where no strip follows it:
// at the bottom of the well, and under the frame's bars, whose edge it matches (white).
Picture Strip(const std::string& name, int height, int cells, int joined) {
  Picture p = NewPicture(name, 80, height, Black);
  for (int c = 0; c < 5; ++c) p.At(16 * c, 0) = DarkGrey;
  if (height > 15) HLine(p, 0, 79, 15, White);
  auto has = [](int mask, int c) { return c >= 0 && c < 5 && (mask & (0x10 >> c)); };
  for (int c = 0; c < 5; ++c) {
    if (!has(cells, c)) continue;
    const bool up = has(joined, c), left = has(cells, c - 1);
    const int x0 = 16 * c;
    Fill(p, x0 + 1, 1, 15, 14, Blue1);
    if (up) Fill(p, x0 + 1, 0, 15, 1, Blue1);
    if (left) VLine(p, x0, 1, 14, Blue1);
    // the corner dot stays at an inner corner; inside a 2 x 2 block the piece covers it
    if (up && left) p.At(x0, 0) = has(joined, c - 1) ? Blue1 : DarkGrey;
    if (!up) Fill(p, left ? x0 : x0 + 1, 1, left ? 16 : 15, 2, Blue2);
    if (!left) Fill(p, x0 + 1, up ? 0 : 1, 2, up ? 15 : 14, Blue2);
  }
  return p;
}

// ---------------------------------------------------------------------------------------
// The piece list column: rails left (x 0..16) and right (97..113) of the strip well.

void Rails(Picture& p, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    p.At(0, y) = White;
    for (int x = 1; x <= 15; ++x) p.At(x, y) = Grey;
    p.At(7, y) = DarkGrey;
    p.At(8, y) = White;
    p.At(16, y) = DarkGrey;
    p.At(97, y) = White;
    for (int x = 98; x <= 112; ++x) p.At(x, y) = Grey;
    p.At(105, y) = DarkGrey;
    p.At(106, y) = White;
    p.At(113, y) = DarkGrey;
  }
}

Picture Sides1() {
  Picture p = NewPicture("SIDES1", 114, 16, Clear);
  Rails(p, 0, 15);
  return p;
}

// A raised grey frame with a sunken window, as the selection frames are made.
void WindowFrame(Picture& p, int wx, int wy, int ww, int wh) {
  Fill(p, 0, 0, p.width, p.height, Grey);
  Fill(p, wx, wy, ww, wh, Clear);
  Bevel(p, 0, 0, p.width, p.height, White, Black);
  Bevel(p, 1, 1, p.width - 2, p.height - 2, White, DarkGrey);
  // the window's rim: a light blue line around a sunken edge
  Bevel(p, wx - 1, wy - 1, ww + 2, wh + 2, Black, White);
  Bevel(p, wx - 2, wy - 2, ww + 4, wh + 4, Blue3, Blue3);
  Bevel(p, wx - 3, wy - 3, ww + 6, wh + 6, DarkGrey, White);
}

// The frame around the piece in the list: bars over the strip rows above and below the
// piece and over the rails beside it; its window shows the five strips of the piece.
Picture View1() {
  Picture p = NewPicture("VIEW1", 114, 106, Clear);
  const int wx = 17, wy = 15, ww = 80, wh = 75;
  WindowFrame(p, wx, wy, ww, wh);
  // The last row lies where the strip list draws the first row of the next piece, which
  // is always the start of a piece; the frame shows that row as the strips do.
  HLine(p, wx, wx + ww - 1, 105, Black);
  for (int c = 0; c < 5; ++c) p.At(wx + 16 * c, 105) = DarkGrey;
  // pointers at the piece's middle, one on each rail
  const int my = wy + wh / 2;
  for (int k = 0; k < 5; ++k) {
    VLine(p, 6 + k, my - 4 + k, my + 4 - k, Blue2);
    VLine(p, 107 - k, my - 4 + k, my + 4 - k, Blue2);
  }
  VLine(p, 5, my - 5, my + 5, Blue0);
  VLine(p, 108, my - 5, my + 5, Blue0);
  return p;
}

// The shade over the inactive list: every other pixel darkened.
Picture Shadow() {
  Picture p = NewPicture("SHADOW", 114, 16, Clear);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 114; ++x)
      if ((x + y) % 2 == 0) p.At(x, y) = Black;
  return p;
}

// ---------------------------------------------------------------------------------------
// Buttons with arrows.

enum Direction { Up, Down, Left, Right };

// Whether (x, y) lies in an arrow whose tip is at (cx, cy - length / 2) when pointing up.
// u runs from the tip backwards, v across.
bool InArrow(Direction d, int x, int y, int cx, int cy, int head, int halfHead, int shaft,
             int halfShaft) {
  const int length = head + shaft;
  int u = 0, v = 0;
  switch (d) {
    case Up:
      u = y - (cy - length / 2), v = x - cx;
      break;
    case Down:
      u = (cy + length / 2) - y, v = x - cx;
      break;
    case Left:
      u = x - (cx - length / 2), v = y - cy;
      break;
    case Right:
      u = (cx + length / 2) - x, v = y - cy;
      break;
  }
  if (u < 0 || u >= length) return false;
  if (u < head) return std::abs(v) * head <= u * halfHead;
  return std::abs(v) <= halfShaft;
}

// A grey button with a blue arrow outlined in black; pressed, the bevel is sunk and the
// arrow moves one pixel down and right.
Picture ArrowButton(const std::string& name, int w, int h, Direction d, bool pressed, int head,
                    int halfHead, int shaft, int halfShaft) {
  Picture p = NewPicture(name, w, h, Grey);
  if (!pressed) {
    Bevel(p, 0, 0, w, h, White, Black);
    Bevel(p, 1, 1, w - 2, h - 2, White, DarkGrey);
  } else {
    Bevel(p, 0, 0, w, h, Black, White);
    Bevel(p, 1, 1, w - 2, h - 2, DarkGrey, Grey);
  }
  const int shift = pressed ? 1 : 0;
  const int cx = w / 2 + shift, cy = h / 2 + shift;
  auto in = [&](int x, int y) {
    return InArrow(d, x, y, cx, cy, head, halfHead, shaft, halfShaft);
  };
  // shadow first, then the outline, then the body
  if (!pressed)
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < w - 2; ++x)
        if (in(x - 2, y - 2) || in(x - 1, y - 2) || in(x - 2, y - 1)) p.At(x, y) = DarkGrey;
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      if (in(x, y)) continue;
      if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1)) p.At(x, y) = Black;
    }
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x)
      if (in(x, y)) {
        // lit on the side that faces the top-left light
        bool rim = !in(x - 1, y) || !in(x, y - 1);
        p.At(x, y) = rim ? (pressed ? White : Blue3) : (pressed ? Blue3 : Blue2);
      }
  return p;
}

// The strip's buttons stand one row higher than the band, in the row where the
// information panel's bottom edge ends (right) and the grey background shows (left); their
// top row is that row as it is, so that drawing a button never changes it.
Picture UnderTopRow(const Picture& button, uint8_t topRow) {
  Picture p = NewPicture(button.name, button.width, button.height + 1, topRow);
  Paste(p, button, 0, 1);
  return p;
}

// ---------------------------------------------------------------------------------------
// The task strip: a film band with sprocket holes above and below the thumbnails.

void FilmEdge(Picture& p, int y0, bool top) {
  for (int x = 0; x < p.width; ++x) {
    p.At(x, y0) = White;
    for (int y = y0 + 1; y < y0 + 14; ++y) p.At(x, y) = Grey;
    p.At(x, y0 + 14) = DarkGrey;
  }
  if (top) {
    for (int x = 0; x < p.width; ++x) p.At(x, y0 + 14) = Black, p.At(x, y0 + 13) = DarkGrey;
  } else {
    for (int x = 0; x < p.width; ++x) p.At(x, y0) = White, p.At(x, y0 + 1) = White;
    for (int x = 0; x < p.width; ++x) p.At(x, y0 + 14) = DarkGrey;
  }
  // one sprocket hole every 8 pixels
  const int hy = y0 + 5;
  for (int x0 = 0; x0 < p.width; x0 += 8) {
    Fill(p, x0 + 2, hy, 4, 4, Black);
    HLine(p, x0 + 2, x0 + 5, hy - 1, DarkGrey);
    VLine(p, x0 + 1, hy - 1, hy + 3, DarkGrey);
    HLine(p, x0 + 2, x0 + 6, hy + 4, White);
    VLine(p, x0 + 6, hy, hy + 4, White);
  }
}

// The information panel's bottom edge reaches two rows into the band (its pictures
// overlap where they stand), so the band and the frame leave their top two rows clear and
// begin their edge below them; a frame sliding under the panel then leaves it untouched.
void ClearTopRows(Picture& p) {
  for (int x = 0; x < p.width; ++x) {
    p.At(x, 2) = p.At(x, 0);
    p.At(x, 0) = p.At(x, 1) = Clear;
  }
}

Picture Sides2() {
  Picture p = NewPicture("SIDES2", 8, 110, Clear);
  FilmEdge(p, 0, true);
  FilmEdge(p, 95, false);
  ClearTopRows(p);
  return p;
}

// The frame around the selected thumbnail: bars over the film edges and over the two
// empty strip columns on either side of the figure.
Picture View2() {
  Picture p = NewPicture("VIEW2", 96, 110, Clear);
  WindowFrame(p, 8, 15, 80, 80);
  // pointers at the middle of the top and bottom bars
  const int mx = 48;
  for (int k = 0; k < 5; ++k) {
    HLine(p, mx - 4 + k, mx + 3 - k, 4 + k, Blue2);
    HLine(p, mx - 4 + k, mx + 3 - k, 105 - k, Blue2);
  }
  ClearTopRows(p);
  return p;
}

// ---------------------------------------------------------------------------------------
// Small cells: the game's thumbnail (5 x 5, key 0, on a dark grey mini board) and the task
// strip (4 x 4, opaque, black with a faint grid).

Picture ThumbEmpty() {
  Picture p = NewPicture("SQREM", 5, 5, DarkGrey);
  p.At(0, 0) = Grey;
  return p;
}

Picture ThumbFilled() {
  Picture p = NewPicture("SQRFL", 5, 5, DarkGrey);
  Fill(p, 1, 1, 4, 4, Blue2);
  HLine(p, 1, 4, 1, Blue3);
  VLine(p, 1, 1, 4, Blue3);
  return p;
}

Picture StripEmpty() {
  Picture p = NewPicture("SQREMSM", 4, 4, Black);
  p.At(0, 0) = DarkGrey;
  return p;
}

Picture StripFilled() {
  Picture p = NewPicture("SQRFLSM", 4, 4, Black);
  Fill(p, 1, 1, 3, 3, Blue1);
  HLine(p, 1, 3, 1, Blue2);
  VLine(p, 1, 1, 3, Blue2);
  return p;
}

// ---------------------------------------------------------------------------------------
// The close box of every window: a small grey button with a black cross.

Picture CloseBox() {
  Picture p = NewPicture("BTNCLOSE", 19, 19, Grey);
  Bevel(p, 0, 0, 19, 19, White, Black);
  Bevel(p, 1, 1, 17, 17, White, DarkGrey);
  for (int k = 0; k < 9; ++k) {
    const int x = 5 + k, y = 5 + k;
    Plot(p, x, y, Black), Plot(p, x + 1, y, Black);
    Plot(p, 13 - k, y, Black), Plot(p, 14 - k, y, Black);
  }
  return p;
}

// ---------------------------------------------------------------------------------------
// The black display of the figure information panel: a grey frame around black glass
// from x 9 to 131; the glass runs on through the top's lower rows and the bottom's upper
// rows, so the content area and the beams' path stay black.

void DisplayColumns(Picture& p, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    p.At(0, y) = White;
    for (int x = 1; x <= 6; ++x) p.At(x, y) = Grey;
    p.At(7, y) = DarkGrey;
    p.At(8, y) = Black;
    for (int x = 9; x <= 131; ++x) p.At(x, y) = Black;
    p.At(132, y) = White;
    for (int x = 133; x <= 139; ++x) p.At(x, y) = Grey;
    p.At(140, y) = DarkGrey;
  }
}

Picture DisplayTop() {
  Picture p = NewPicture("DISPLAYT", 141, 18, Grey);
  DisplayColumns(p, 7, 17);
  HLine(p, 0, 139, 0, White);
  VLine(p, 0, 0, 6, White);
  VLine(p, 140, 1, 6, DarkGrey);
  HLine(p, 7, 132, 7, DarkGrey);
  Plot(p, 132, 7, White);
  // a small green lamp in the corner
  Fill(p, 134, 2, 3, 3, Green1);
  Plot(p, 134, 2, Green2);
  return p;
}

Picture DisplayMiddle() {
  Picture p = NewPicture("DISPLAYS", 141, 16, Grey);
  DisplayColumns(p, 0, 15);
  return p;
}

Picture DisplayBottom() {
  Picture p = NewPicture("DISPLAYB", 141, 18, Grey);
  DisplayColumns(p, 0, 10);
  HLine(p, 8, 132, 10, White);
  Fill(p, 0, 11, 141, 6, Grey);
  VLine(p, 0, 0, 16, White);
  VLine(p, 140, 0, 17, DarkGrey);
  HLine(p, 1, 140, 17, DarkGrey);
  return p;
}

// ---------------------------------------------------------------------------------------
// Texts in block capitals.

// Lays each lit font cell as a sx x sy block at (x + sx * column, y + sy * row).
void BlockText(Picture& p, std::u32string_view text, int x, int y, int sx, int sy, uint8_t colour) {
  ForEachLitCell(text, [&](int c, int r) { Fill(p, x + sx * c, y + sy * r, sx, sy, colour); });
}

// An engraved text: dark letters with a light edge below and to the right.
void EngravedText(Picture& p, std::u32string_view text, int x, int y, int sx, int sy, uint8_t body,
                  uint8_t light) {
  BlockText(p, text, x + 1, y + 1, sx, sy, light);
  BlockText(p, text, x, y, sx, sy, body);
}

// A shape on a grid of square cells, drawn like a piece: lit along its top and left
// edges, shaded along its bottom and right, with a shadow cast down and to the right.
// seam gives the cells' inner borders their own colour (or 255 for none).
struct CellShape {
  int columns = 0, rows = 0;
  std::vector<uint8_t> lit;
  bool On(int c, int r) const {
    return c >= 0 && r >= 0 && c < columns && r < rows && lit[size_t(r * columns + c)];
  }
};

CellShape BoldTextShape(std::u32string_view text) {
  CellShape s;
  s.columns = BoldTextCells(text);
  s.rows = BoldRows;
  s.lit.assign(size_t(s.columns * s.rows), 0);
  ForEachLitBoldCell(text, [&](int c, int r) { s.lit[size_t(r * s.columns + c)] = 1; });
  return s;
}

void DrawCellShape(Picture& p, const CellShape& s, int x0, int y0, int pitch, uint8_t face,
                   uint8_t light, uint8_t dark, uint8_t seam, uint8_t shadow, int shadowOffset) {
  auto on = [&](int x, int y) { return x >= 0 && y >= 0 && s.On(x / pitch, y / pitch); };
  const int w = s.columns * pitch, h = s.rows * pitch;
  for (int y = 0; y < h + shadowOffset; ++y)
    for (int x = 0; x < w + shadowOffset; ++x)
      if (!on(x, y) && on(x - shadowOffset, y - shadowOffset)) Plot(p, x0 + x, y0 + y, shadow);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!on(x, y)) continue;
      uint8_t c = face;
      if (seam != 255 && (x % pitch == 0 || y % pitch == 0)) c = seam;
      if (!on(x - 1, y) || !on(x, y - 1)) c = light;
      if (!on(x + 1, y) || !on(x, y + 1)) c = dark;
      if (!on(x - 1, y - 1) && on(x - 1, y) && on(x, y - 1)) c = light;  // inner corner
      Plot(p, x0 + x, y0 + y, c);
    }
}

// A menu caption: heavy capitals of 2-pixel cells, centred on the button's grey face.
Picture MenuCaption(const std::string& name, std::u32string_view caption) {
  Picture p = NewPicture(name, 527, 22, Grey);
  const CellShape s = BoldTextShape(caption);
  constexpr int pitch = 2;
  DrawCellShape(p, s, (527 - s.columns * pitch) / 2, 1, pitch, Blue1, Blue3, Blue0, 255, DarkGrey,
                1);
  return p;
}

// The title: the same capitals in 5-pixel cells whose seams show, like a piece's.
Picture Title(std::u32string_view title) {
  Picture p = NewPicture("TITLE", 385, 49, Grey);
  const CellShape s = BoldTextShape(title);
  constexpr int pitch = 5;
  DrawCellShape(p, s, (385 - s.columns * pitch) / 2, 1, pitch, Blue2, Blue3, Blue0, Blue1, DarkGrey,
                2);
  return p;
}

Picture Version(std::u32string_view word) {
  Picture p = NewPicture("VERSION", 104, 49, Grey);
  // an etched frame
  Frame(p, 2, 2, 99, 44, DarkGrey);
  Frame(p, 3, 3, 99, 44, White);
  Frame(p, 2, 2, 99, 44, DarkGrey);
  const std::u32string_view number = U"1.0";
  EngravedText(p, word, (104 - TextCells(word)) / 2, 10, 1, 1, DarkGrey, White);
  EngravedText(p, number, (104 - 2 * TextCells(number)) / 2, 22, 2, 2, DarkGrey, White);
  return p;
}

// ---------------------------------------------------------------------------------------
// The background tile: the twelve pentominoes filling its 10 x 6 grid of 16-pixel cells.
// Read as a torus the edges meet, so the tile repeats without a seam.

using Shape = std::array<std::pair<int, int>, 5>;  // (column, row)

const Shape Pentominoes[12] = {
    Shape{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},  // I
    Shape{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}},  // L
    Shape{{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}}},  // Y
    Shape{{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}},  // N
    Shape{{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},  // V
    Shape{{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},  // P
    Shape{{{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},  // U
    Shape{{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},  // X
    Shape{{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},  // T
    Shape{{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},  // W
    Shape{{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}},  // F
    Shape{{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},  // Z
};

// The fixed orientations of one shape, each sorted by column then row, the first cell at
// (0, 0): the search fills the tile column by column, the short way.
std::vector<Shape> Orientations(const Shape& s) {
  std::vector<Shape> out;
  for (int o = 0; o < 8; ++o) {
    Shape t;
    for (int i = 0; i < 5; ++i) {
      int x = s[i].first, y = s[i].second;
      if (o & 4) x = -x;
      for (int r = 0; r < (o & 3); ++r) std::tie(x, y) = std::make_pair(-y, x);
      t[i] = {x, y};
    }
    std::sort(t.begin(), t.end());
    const int dx = t[0].first, dy = t[0].second;
    for (auto& c : t) c.first -= dx, c.second -= dy;
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

constexpr int TileColumns = 10, TileRows = 6;

// Fills grid (piece per cell, -1 empty) by trying pieces at the first empty cell.
// accept sees every complete tiling and ends the search by returning true.
bool Solve(std::array<int, 60>& grid, std::array<bool, 12>& used,
           const std::vector<std::vector<Shape>>& orientations,
           const std::function<bool(const std::array<int, 60>&)>& accept) {
  int first = 0;
  while (first < 60 && grid[size_t((first % TileRows) * TileColumns + first / TileRows)] >= 0)
    ++first;
  if (first == 60) return accept(grid);
  const int fx = first / TileRows, fy = first % TileRows;
  for (int piece = 0; piece < 12; ++piece) {
    if (used[piece]) continue;
    for (const Shape& s : orientations[piece]) {
      bool fits = true;
      for (auto [x, y] : s) {
        const int cx = fx + x, cy = fy + y;
        if (cx >= TileColumns || cy < 0 || cy >= TileRows ||
            grid[size_t(cy * TileColumns + cx)] >= 0) {
          fits = false;
          break;
        }
      }
      if (!fits) continue;
      for (auto [x, y] : s) grid[(fy + y) * TileColumns + fx + x] = piece;
      used[piece] = true;
      if (Solve(grid, used, orientations, accept)) return true;
      used[piece] = false;
      for (auto [x, y] : s) grid[(fy + y) * TileColumns + fx + x] = -1;
    }
  }
  return false;
}

// Colours for the regions of a tiling read as a torus, no two neighbours alike, or false
// when the given number of colours cannot do it.
bool ColourTiling(const std::array<int, 60>& grid, int colours, std::array<int, 12>& colour) {
  std::array<std::array<bool, 12>, 12> touches{};
  for (int cy = 0; cy < TileRows; ++cy)
    for (int cx = 0; cx < TileColumns; ++cx) {
      const int k = grid[size_t(cy * TileColumns + cx)];
      const int right = grid[size_t(cy * TileColumns + (cx + 1) % TileColumns)];
      const int below = grid[size_t(((cy + 1) % TileRows) * TileColumns + cx)];
      for (int q : {right, below})
        if (q != k) touches[size_t(k)][size_t(q)] = touches[size_t(q)][size_t(k)] = true;
    }
  std::function<bool(int)> paint = [&](int k) {
    if (k == 12) return true;
    for (int c = 0; c < colours; ++c) {
      bool clash = false;
      for (int q = 0; q < k; ++q)
        clash = clash || (touches[size_t(k)][size_t(q)] && colour[size_t(q)] == c);
      if (clash) continue;
      colour[size_t(k)] = c;
      if (paint(k + 1)) return true;
    }
    return false;
  };
  return paint(0);
}

Picture Background() {
  std::vector<std::vector<Shape>> orientations;
  for (const Shape& s : Pentominoes) orientations.push_back(Orientations(s));
  std::array<int, 60> grid;
  grid.fill(-1);
  std::array<bool, 12> used{};
  std::array<int, 12> colour{};
  // the first tiling whose pieces three colours can tell apart, across the seams too
  const bool found = Solve(grid, used, orientations, [&](const std::array<int, 60>& g) {
    return ColourTiling(g, 3, colour);
  });
  if (!found) std::abort();
  auto piece = [&](int cx, int cy) {
    cx = (cx % TileColumns + TileColumns) % TileColumns;
    cy = (cy % TileRows + TileRows) % TileRows;
    return grid[size_t(cy * TileColumns + cx)];
  };

  struct Look {
    uint8_t face, light, shade;
  };
  const Look looks[3] = {{Blue0, Blue1, Black}, {Blue0, Blue2, Black}, {Blue0, Blue1, Black}};
  constexpr int cell = 16;
  Picture p = NewPicture("BACKGRND", TileColumns * cell, TileRows * cell, Black);
  auto at = [&](int x, int y) { return piece((x + p.width) / cell, (y + p.height) / cell); };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int k = at(x, y);
      const Look& look = looks[colour[size_t(k)]];
      auto edge = [&](int dx, int dy) {
        return at(x + dx, y) != k || at(x, y + dy) != k || at(x + dx, y + dy) != k;
      };
      uint8_t c = look.face;
      if (edge(1, 1))
        c = Black;  // the joint below and to the right of a piece
      else if (edge(-1, -1))
        c = look.light;
      else if (edge(2, 2))
        c = look.shade;
      p.At(x, y) = c;
    }
  return p;
}

}  // namespace

std::vector<Picture> DrawAllPictures() {
  std::vector<Picture> all;
  // strips: name, cells of the row, cells joined to the strip above
  struct StripRow {
    const char* name;
    int cells, joined;
  };
  const StripRow strips[16] = {
      {"SB00", 0x00, 0x00},   {"SB02", 0x02, 0x02},   {"SB0400", 0x04, 0x00},
      {"SB0404", 0x04, 0x04}, {"SB0600", 0x06, 0x00}, {"SB0604", 0x06, 0x04},
      {"SB0606", 0x06, 0x06}, {"SB08", 0x08, 0x08},   {"SB0A", 0x0A, 0x0A},
      {"SB0C00", 0x0C, 0x00}, {"SB0C04", 0x0C, 0x04}, {"SB0E00", 0x0E, 0x00},
      {"SB0E04", 0x0E, 0x04}, {"SB1C", 0x1C, 0x00},   {"SB1E", 0x1E, 0x00},
      {"SB1F", 0x1F, 0x00},
  };
  for (int i = 0; i < 16; ++i)
    all.push_back(Strip(strips[i].name, i == 0 ? 16 : 15, strips[i].cells, strips[i].joined));

  all.push_back(View1());
  all.push_back(View2());
  all.push_back(Sides1());
  all.push_back(Sides2());
  all.push_back(ArrowButton("BTNUP", 114, 37, Up, false, 13, 14, 9, 6));
  all.push_back(ArrowButton("BTNUPP", 114, 37, Up, true, 13, 14, 9, 6));
  all.push_back(ArrowButton("BTNDN", 114, 37, Down, false, 13, 14, 9, 6));
  all.push_back(ArrowButton("BTNDNP", 114, 37, Down, true, 13, 14, 9, 6));
  all.push_back(UnderTopRow(ArrowButton("BTNLT", 32, 107, Left, false, 12, 11, 6, 5), Grey));
  all.push_back(UnderTopRow(ArrowButton("BTNLTP", 32, 107, Left, true, 12, 11, 6, 5), Grey));
  all.push_back(UnderTopRow(ArrowButton("BTNRT", 32, 107, Right, false, 12, 11, 6, 5), DarkGrey));
  all.push_back(UnderTopRow(ArrowButton("BTNRTP", 32, 107, Right, true, 12, 11, 6, 5), DarkGrey));
  for (int v = 0; v < 4; ++v) all.push_back(SolidCell("SQR0" + std::to_string(v), v, Blue1, Blue2));
  for (int v = 0; v < 4; ++v)
    all.push_back(SolidCell("SQRHT0" + std::to_string(v), v, Blue2, Blue3));
  for (int v = 0; v < 4; ++v) all.push_back(EmptyCell("SQREM0" + std::to_string(v), v));
  for (int v = 0; v < 4; ++v) all.push_back(AnswerCell("SQROUT0" + std::to_string(v), v));
  all.push_back(ThumbEmpty());
  all.push_back(ThumbFilled());
  all.push_back(StripEmpty());
  all.push_back(StripFilled());
  all.push_back(Shadow());
  all.push_back(CloseBox());
  all.push_back(DisplayTop());
  all.push_back(DisplayBottom());
  all.push_back(DisplayMiddle());
  all.push_back(MenuCaption("MM01ICON", U"РЕШИТЬ ЗАДАЧУ"));
  all.push_back(MenuCaption("MM02ICON", U"ПРИДУМАТЬ НОВУЮ ЗАДАЧУ"));
  all.push_back(MenuCaption("MM03ICON", U"ВОЙТИ С ДРУГИМ ИМЕНЕМ"));
  all.push_back(MenuCaption("MM04ICON", U"ЗАВЕРШИТЬ РАБОТУ"));
  all.push_back(Background());
  all.push_back(Title(U"КВАДРЕЛЛО"));
  all.push_back(Version(U"ВЕРСИЯ"));
  return all;
}

std::vector<Picture> DrawEnglishPictures() {
  return {
      MenuCaption("MM01ICON", U"SOLVE A PUZZLE"),
      MenuCaption("MM02ICON", U"CREATE A NEW PUZZLE"),
      MenuCaption("MM03ICON", U"LOG IN AS ANOTHER PLAYER"),
      MenuCaption("MM04ICON", U"QUIT THE GAME"),
      Title(U"KVADRELLO"),
      Version(U"VERSION"),
  };
}
