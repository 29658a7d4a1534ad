// Draws the pictures as the program holds them: the contact sheet, and screens composed
// with DrawImage on the headless screen the way the program's screens place them, to
// judge the pictures in place.
//   kv-picturepreview DIR [--close-ups]
// writes DIR/pictures.png, DIR/preview-menu.png and DIR/preview-game.png; with
// --close-ups also the task selection, the shaded list, and enlarged parts of the board,
// the list, the strip and the display.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#ifdef KV_HAVE_ZLIB
#include <zlib.h>
#endif

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/png.h"
#include "platform/video.h"
#include "tools/pictures/canvas.h"
#include "tools/pictures/sheet.h"
#include "ui/image.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace {

// ---------------------------------------------------------------------------------------
// The libraries read back: names from the directories, pixels from the Image4 records.

std::string LibraryName(ImageId id) {
  const uint8_t* library = id < MM01ICON ? ImageLibraryB : ImageLibraryA;
  const uint8_t* entry = library + 10 * (id < MM01ICON ? id : id - MM01ICON);
  std::string name;
  for (int i = 0; i < 8 && entry[i]; ++i) name += char(entry[i]);
  return name;
}

Picture Decode(ImageId id) {
  const Image4* image = ImagePointer(id);
  Picture p = NewPicture(LibraryName(id), ImageWidth(image), ImageHeight(image), 0);
  const int rowBytes = (p.width + 1) / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t b = image[4 + y * rowBytes + x / 2];
      p.At(x, y) = x & 1 ? b & 15 : b >> 4;
    }
  return p;
}

// The committed images are squeezed with zlib when it is there; WritePng stores its
// pixels as they are.
bool SavePng(const std::string& path, int width, int height, const uint32_t* pixels) {
#ifdef KV_HAVE_ZLIB
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  z.resize(size);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
  };
  std::vector<uint8_t> header;
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
#else
  return WritePng(path, width, height, pixels);
#endif
}

// ---------------------------------------------------------------------------------------
// Screen helpers.

void ShowPalette() {
  for (int i = 0; i < 16; ++i) {
    WritePaletteRegister(i, uint8_t(i));
    WriteDacRegister(i, ProgramPalette[3 * i], ProgramPalette[3 * i + 1],
                     ProgramPalette[3 * i + 2]);
  }
}

bool SaveScreen(const std::string& path, int x0 = 0, int y0 = 0, int w = ScreenWidth,
                int h = ScreenHeight, int scale = 1) {
  std::vector<uint32_t> screen(size_t(ScreenWidth) * ScreenHeight);
  RenderScreen(screen.data());
  std::vector<uint32_t> out(size_t(w * scale) * size_t(h * scale));
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x)
      out[size_t(y) * size_t(w * scale) + size_t(x)] =
          screen[size_t(y0 + y / scale) * ScreenWidth + size_t(x0 + x / scale)];
  const bool ok = SavePng(path, w * scale, h * scale, out.data());
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

void Clear() { std::fill(VideoMemory(), VideoMemory() + ScreenWidth * ScreenHeight, 0); }

void Raised(int x1, int y1, int x2, int y2) {
  SetColor(3);
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  SetColor(1);
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
}

void Sunken(int x1, int y1, int x2, int y2) {
  SetColor(1);
  Line(x1, y1, x2, y1);
  Line(x1, y1, x1, y2);
  SetColor(3);
  Line(x1, y2, x2, y2);
  Line(x2, y1, x2, y2);
}

void FillBar(int x1, int y1, int x2, int y2, int colour) {
  SetFillStyle(SolidFill, colour);
  Bar(x1, y1, x2, y2);
}

// ---------------------------------------------------------------------------------------
// Pieces on a 20 x 20 grid, cells (column, row).

using Cells = std::vector<std::pair<int, int>>;

bool Has(const Cells& cells, int c, int r) {
  for (auto [x, y] : cells)
    if (x == c && y == r) return true;
  return false;
}

// The cell picture variant: open toward the cell above and the cell to the left.
int Variant(const Cells& piece, int c, int r) {
  return (Has(piece, c, r - 1) ? 1 : 0) + (Has(piece, c - 1, r) ? 2 : 0);
}

Cells Shift(Cells cells, int dx, int dy) {
  for (auto& [x, y] : cells) x += dx, y += dy;
  return cells;
}

constexpr int BoardX = 117, BoardY = 70;

void DrawCells(const Cells& piece, ImageId family, uint8_t key,
               ColourTransform transform = nullptr) {
  for (auto [c, r] : piece)
    DrawImage(int16_t(BoardX + 20 * c), int16_t(BoardY + 20 * r),
              ImageId(family + Variant(piece, c, r)), key, transform);
}

void DrawOutline(const Cells& figure) {
  SetColor(7);
  for (auto [i, j] : figure) {
    const int x = BoardX + 20 * i, y = BoardY + 20 * j;
    if (!Has(figure, i, j - 1)) Line(x, y, x + 20, y);
    if (!Has(figure, i, j + 1)) Line(x, y + 20, x + 20, y + 20);
    if (!Has(figure, i - 1, j)) Line(x, y, x, y + 20);
    if (!Has(figure, i + 1, j)) Line(x + 20, y, x + 20, y + 20);
  }
}

void DrawBoard() {
  Raised(110, 63, 524, 479);
  Sunken(113, 66, 521, 474);
  FillBar(114, 67, 520, 473, 0);
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) PutPixel(BoardX + 20 * i, BoardY + 20 * j, 3);
}

void NarrowText(int x, int y, std::string_view text) {
  SetFont(Font8x8, 8);
  for (char ch : text) {
    DrawText(int16_t(x), int16_t(y), std::string_view(&ch, 1), Font8x8, 14, 0);
    x += 6;
  }
  SetFont(Font8x14, 14);
}

// The piece list column with the frame at frame row f over the strips in view.
void DrawPieceList(const std::vector<ImageId>& strips, int f) {
  constexpr int left = 525, stripLeft = 542;
  for (int i = 0; i <= 26; ++i)
    if (i < f || i > f + 6) DrawImage(left, int16_t(37 + 15 * i), SIDES1, 15);
  DrawImage(left, 0, BTNUP, 15);
  DrawImage(stripLeft, 37, SB00, 255);
  for (int r = 0; r < 25; ++r) {
    if (r == f - 1 || r == f + 5) continue;
    const bool framed = r >= f && r < f + 5;
    DrawImage(stripLeft, int16_t(52 + 15 * r), strips[size_t(r + 1)], 255,
              framed ? TransformLighten : nullptr);
  }
  DrawImage(stripLeft, 427, SB00, 255);
  DrawImage(left, 443, BTNDN, 15);
  if (f > 0) DrawImage(left, int16_t(22 + 15 * f), SIDES1, 15);
  DrawImage(left, int16_t(37 + 15 * f), VIEW1, 15);
  if (f < 20) DrawImage(left, int16_t(142 + 15 * f), SIDES1, 15);
}

// The strip column of the twelve pieces: a cap, five strips per piece, empty strips.
std::vector<ImageId> AllStrips() {
  const ImageId rows[12][5] = {
      {SB00, SB00, SB1F, SB00, SB00},       {SB00, SB1E, SB02, SB00, SB00},
      {SB00, SB1E, SB0404, SB00, SB00},     {SB00, SB1C, SB0604, SB00, SB00},
      {SB00, SB0E00, SB02, SB02, SB00},     {SB00, SB0E00, SB0606, SB00, SB00},
      {SB00, SB0E00, SB0A, SB00, SB00},     {SB00, SB0400, SB0E04, SB0404, SB00},
      {SB00, SB0E00, SB0404, SB0404, SB00}, {SB00, SB0600, SB0C04, SB08, SB00},
      {SB00, SB0C00, SB0604, SB0404, SB00}, {SB00, SB0C00, SB0404, SB0604, SB00},
  };
  std::vector<ImageId> strips{SB00};
  for (auto& piece : rows)
    for (ImageId s : piece) strips.push_back(s);
  while (strips.size() < 62) strips.push_back(SB00);
  return strips;
}

// ---------------------------------------------------------------------------------------
// The screens.

// Draws the menu and leaves its window open.
void MainMenuScreen() {
  Clear();
  OpenWindow(10, 10, 50, 50, "");
  SetViewPort(10, 10, 629, 469, false);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j)
      DrawImage(int16_t(160 * i - 10), int16_t(96 * j - 10), BACKGRND, 255);
  SetColor(0);
  Line(-10, 469, 629, 469);
  Line(629, -10, 629, 469);
  for (int i = 0; i < 4; ++i) {
    FillBar(38, 86 + 80 * i, 580, 132 + 80 * i, 2);
    SetColor(0);
    Rectangle(37, 85 + 80 * i, 581, 133 + 80 * i);
    AddButton(45, int16_t(93 + 80 * i), 529, 33, ImagePointer(ImageId(MM01ICON + i)), "",
              int16_t(4 - i), false);
  }
  DrawButton(*static_cast<ButtonRecord*>(CurrentWindow->focus->control), true);
}

void MainMenu(const std::string& dir) {
  MainMenuScreen();
  ShowPalette();
  SaveScreen(dir + "/preview-menu.png");
  CloseWindow();
}

struct GameLook {
  bool listActive;
  bool closeUps;
  const char* file;
};

void GameScreen(const std::string& dir, const GameLook& look) {
  Clear();
  SetViewPort(0, 0, 639, 479, false);
  FillBar(0, 0, 638, 479, 2);
  Raised(0, 0, 109, 62);
  DrawImage(3, 7, VERSION, 255);
  Raised(110, 0, 524, 62);
  DrawImage(125, 7, TITLE, 255);
  Raised(0, 63, 109, 172);
  SetColor(1);
  Rectangle(3, 66, 105, 168);
  SetColor(3);
  Rectangle(4, 67, 106, 169);
  Raised(0, 173, 109, 479);
  Sunken(3, 177, 106, 267);
  FillBar(4, 178, 105, 266, 0);
  DrawBoard();

  // a figure of four pieces, three of them put down and one floating, and one more piece
  // floating over another
  const Cells l = Shift({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, 6, 6);
  const Cells p = Shift({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 7, 6);
  const Cells t = Shift({{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}, 8, 8);
  const Cells w = Shift({{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}, 9, 5);
  Cells figure;
  for (const Cells* piece : {&l, &p, &t, &w})
    figure.insert(figure.end(), piece->begin(), piece->end());
  DrawOutline(figure);
  DrawCells(l, SQR00, 0);
  DrawCells(p, SQR00, 0);
  DrawCells(t, SQR00, 0);
  DrawCells(Shift(w, 2, 0), SQRHT00, 0);
  const Cells x = Shift({{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, 2, 13);
  const Cells i = Shift({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1, 14);
  DrawCells(x, SQR00, 0);
  DrawCells(i, SQRHT00, 0, TransformToRed);
  const Cells z = Shift({{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}, 13, 13);
  const Cells u = Shift({{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, 14, 12);
  DrawCells(z, SQR00, 0);
  DrawCells(u, SQR00, 0);

  // the thumbnail of the figure and the panel texts
  for (int j = 0; j < 20; ++j)
    for (int c = 0; c < 20; ++c)
      DrawImage(int16_t(5 + 5 * c), int16_t(68 + 5 * j), Has(figure, c, j) ? SQRFL : SQREM, 0);
  NarrowText(10, 180, "Автор:"_866);
  NarrowText(28, 189, "       Борис"_866);
  NarrowText(28, 198, "IQ:      128"_866);
  NarrowText(10, 216, "Лучшее время:"_866);

  DrawPieceList(AllStrips(), 5);
  if (!look.listActive)
    for (int k = 0; k < 30; ++k) DrawImage(525, int16_t(16 * k), SHADOW, 15);
  ShowPalette();
  SaveScreen(dir + "/" + look.file);
  if (look.closeUps) SaveScreen(dir + "/preview-list.png", 520, 0, 120, 240, 3);
}

// The board close up: pieces put down side by side, a lifted piece, the answer.
void BoardCloseUp(const std::string& dir) {
  Clear();
  SetViewPort(0, 0, 639, 479, false);
  FillBar(0, 0, 638, 479, 2);
  DrawBoard();
  const Cells f = Shift({{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, 1, 1);
  const Cells p = Shift({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 3, 1);
  const Cells n = Shift({{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}, 5, 0);
  Cells figure;
  for (const Cells* piece : {&f, &p, &n}) figure.insert(figure.end(), piece->begin(), piece->end());
  DrawOutline(figure);
  DrawCells(f, SQR00, 0);
  DrawCells(p, SQR00, 0);
  DrawCells(n, SQRHT00, 0);
  const Cells v = Shift({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, 1, 5);
  const Cells y = Shift({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}}, 4, 5);
  DrawOutline(v);
  DrawOutline(y);
  DrawCells(v, SQROUT00, 15);
  DrawCells(y, SQROUT00, 15);
  ShowPalette();
  SaveScreen(dir + "/preview-board.png", 110, 63, 190, 190, 3);
}

void TaskSelection(const std::string& dir) {
  Clear();
  SetViewPort(0, 0, 639, 479, false);
  FillBar(0, 0, 639, 479, 2);
  DrawImage(0, 316, BTNLTP, 255);
  DrawImage(608, 316, BTNRT, 255);
  for (int k = 0; k < 72; ++k) DrawImage(int16_t(32 + 8 * k), 315, SIDES2, 15);
  DrawImage(499, 41, DISPLAYT, 255);
  for (int k = 0; k < 15; ++k) DrawImage(499, int16_t(59 + 16 * k), DISPLAYS, 255);
  DrawImage(499, 299, DISPLAYB, 255);

  // six figures, each in its 24 strip columns
  const Cells shapes[6] = {
      Shift({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}, 8, 8),
      Shift({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}, {5, 4}}, 7, 7),
      Shift({{2, 0},
             {1, 1},
             {2, 1},
             {3, 1},
             {0, 2},
             {1, 2},
             {2, 2},
             {3, 2},
             {4, 2},
             {2, 3},
             {2, 4},
             {2, 5},
             {2, 6},
             {1, 6},
             {3, 6}},
            7, 6),
      Shift({{0, 0},
             {1, 0},
             {2, 0},
             {3, 0},
             {4, 0},
             {0, 1},
             {4, 1},
             {0, 2},
             {4, 2},
             {0, 3},
             {1, 3},
             {2, 3},
             {3, 3},
             {4, 3}},
            7, 8),
      Shift({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 2}, {2, 2}, {1, 1}}, 8, 7),
      Shift({{1, 0},
             {2, 0},
             {0, 1},
             {1, 1},
             {2, 1},
             {3, 1},
             {0, 2},
             {1, 2},
             {2, 2},
             {3, 2},
             {1, 3},
             {2, 3}},
            8, 8),
  };
  const int frameColumn = 24;
  for (int r = 0; r < 20; ++r)
    for (int j = 0; j < 144; ++j) {
      const int k = j / 24, col = j % 24 - 2;
      const bool set = col >= 0 && col < 20 && Has(shapes[k], col, r);
      const bool inside = j >= frameColumn + 2 && j <= frameColumn + 21;
      DrawImage(int16_t(32 + 4 * j), int16_t(330 + 4 * r), set ? SQRFLSM : SQREMSM, 255,
                set && inside ? TransformLighten : nullptr);
    }
  DrawImage(int16_t(32 + 4 * frameColumn), 315, VIEW2, 15);

  // the information panel's preview and texts, as its beams leave them
  SetColor(14);
  const Cells& chosen = shapes[1];
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) {
      const int x = 519 + 5 * j, y = 60 + 5 * i;
      if (Has(chosen, j, i)) {
        FillBar(x + 1, y + 1, x + 4, y + 4, 14);
        continue;
      }
      if (i == 0 || !Has(chosen, j, i - 1)) Line(x + 1, y, x + 4, y);
      if (i == 19) Line(x + 1, y + 5, x + 4, y + 5);
      if (j == 0 || !Has(chosen, j - 1, i)) Line(x, y + 1, x, y + 4);
      if (j == 19) Line(x + 5, y + 1, x + 5, y + 4);
    }
  NarrowText(516, 172, "АВТОР:Борис"_866);
  NarrowText(534, 181, "IQ:96"_866);
  NarrowText(516, 199, "ЛУЧШИЕ РЕЗУЛЬТАТЫ:"_866);
  NarrowText(516, 208, "Анна          3:05"_866);
  for (int r = 2; r <= 10; ++r) NarrowText(516, 199 + 9 * r, "____________ __:__"_866);
  ShowPalette();
  SaveScreen(dir + "/preview-select.png");
  SaveScreen(dir + "/preview-select-band.png", 0, 290, 240, 140, 3);
  SaveScreen(dir + "/preview-select-display.png", 490, 30, 150, 300, 2);
}

// The success glow: the put-down cells redrawn through TransformToBrightRed while the
// palette entries 9..11 hold gold.
void GoldGlow(const std::string& dir) {
  Clear();
  SetViewPort(0, 0, 639, 479, false);
  FillBar(0, 0, 638, 479, 2);
  DrawBoard();
  const Cells f = Shift({{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}, 1, 1);
  const Cells p = Shift({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, 3, 1);
  const Cells n = Shift({{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}, 5, 0);
  Cells figure;
  for (const Cells* piece : {&f, &p, &n}) figure.insert(figure.end(), piece->begin(), piece->end());
  DrawOutline(figure);
  for (const Cells* piece : {&f, &p, &n}) DrawCells(*piece, SQR00, 0, TransformToBrightRed);
  ShowPalette();
  WriteDacRegister(9, 63, 47, 0);
  WriteDacRegister(10, 63, 63, 15);
  WriteDacRegister(11, 63, 63, 47);
  SaveScreen(dir + "/preview-gold.png", 110, 63, 190, 120, 3);
}

// A window over the menu, for the close box in its title bar.
void WindowOverMenu(const std::string& dir) {
  MainMenuScreen();
  OpenWindow(170, 170, 300, 100, "Сообщение"_866);
  AddButton(110, 50, 80, 30, nullptr, "\x0D\x03OK\x0D\x0D"_866, 1, true);
  ShowPalette();
  SaveScreen(dir + "/preview-window.png", 150, 150, 340, 140, 2);
  CloseWindow();
  CloseWindow();
}

}  // namespace

int main(int argc, char** argv) {
  const bool closeUps = argc == 3 && std::string(argv[2]) == "--close-ups";
  if (argc != 2 && !closeUps) {
    std::fprintf(stderr, "usage: %s DIR [--close-ups]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<Picture> pictures;
  for (int id = 0; id < 60; ++id) pictures.push_back(Decode(ImageId(id)));
  const Sheet sheet = ContactSheet(pictures, ProgramPalette);
  if (!SavePng(dir + "/pictures.png", sheet.width, sheet.height, sheet.pixels.data())) {
    std::fprintf(stderr, "cannot write %s/pictures.png\n", dir.c_str());
    return 1;
  }
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  SetColourScheme(ProgramColourScheme);
  MainMenu(dir);
  GameScreen(dir, {true, closeUps, "preview-game.png"});
  if (closeUps) {
    GameScreen(dir, {false, false, "preview-game-shaded.png"});
    BoardCloseUp(dir);
    TaskSelection(dir);
    WindowOverMenu(dir);
    GoldGlow(dir);
  }
  return 0;
}
