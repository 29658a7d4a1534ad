// Draws the pictures as the program holds them: the contact sheet (the English pictures
// after the sixty), and with --close-ups the board's cell pictures enlarged, side by side
// as pieces lie.
//   kv-picturepreview DIR [--close-ups]
// writes DIR/pictures.png (and DIR/preview-board.png). The screens themselves are judged
// on the runner's real screenshots (docs/menu.png, docs/game-solve.png, docs/select.png,
// docs/gold.png, ...), which the scenario tests write into KV_DOCS_DIR.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef KV_HAVE_ZLIB
#include <zlib.h>
#endif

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
  // Ids run on across both libraries, but each directory counts from 0, so MM01ICON itself is
  // entry 0 of library A. An entry takes 10 bytes, 8 of name and 2 of offset.
  const uint8_t* library = id < MM01ICON ? ImageLibraryB : ImageLibraryA;
  const uint8_t* entry = library + 10 * (id < MM01ICON ? id : id - MM01ICON);
  std::string name;
  // A name that fills all 8 bytes has no NUL after it, so the count has to end the loop before the
  // offset bytes are read as letters.
  for (int i = 0; i < 8 && entry[i]; ++i) name += char(entry[i]);
  return name;
}

// Unpacks a record into one byte per pixel. The name comes from the main directories whatever the
// language, so an English picture carries the same name as the one it replaces.
Picture Decode(ImageId id, std::string_view language = "ru") {
  const Image4* image = ImageInLanguage(id, language);
  Picture p = NewPicture(LibraryName(id), ImageWidth(image), ImageHeight(image), 0);
  // Rows start on a whole byte: a width of 5 takes 3 bytes, the last low nibble being padding that
  // the loop never reads.
  const int rowBytes = (p.width + 1) / 2;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // The 4 skips the width and height. Even columns sit in the high nibble, so x = 2 and x = 3
      // both read byte 1 of the row.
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
    // PNG wants a filter type before each row; 0 means the bytes are stored unfiltered. Alpha is
    // dropped, leaving three bytes per pixel.
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  // size goes in as the room available and comes back as the length used, so the buffer starts at
  // zlib's worst case and is trimmed after compressing.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  z.resize(size);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
  };
  // The length counts the data alone while the CRC covers type and data, which is why start is
  // taken after the length has been written.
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
  // 8 bits per channel, colour type 2 (RGB without alpha), then the standard compression and
  // filter methods and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose stands first so that the file is closed even after a short write; it can also report an
  // error in flushing buffered bytes.
  return std::fclose(f) == 0 && ok;
#else
  return WritePng(path, width, height, pixels);
#endif
}

// ---------------------------------------------------------------------------------------
// Screen helpers.

void ShowPalette() {
  // Palette register i is pointed at DAC register i, so a pixel value of 0..15 picks the program
  // colour of the same number.
  for (int i = 0; i < 16; ++i) {
    WritePaletteRegister(i, uint8_t(i));
    WriteDacRegister(i, ProgramPalette[3 * i], ProgramPalette[3 * i + 1],
                     ProgramPalette[3 * i + 2]);
  }
}

// Saves the w x h block at (x0, y0), each pixel repeated scale times both ways. The block must lie
// within the screen, as the source index is not checked.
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

// A frame lit from the top left. The colour 1 edges are drawn last and so take the two corners
// they share with the colour 3 ones; Sunken swaps the colours.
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
  // Above counts 1 and left counts 2, so a family needs four consecutive ids in that order. In the
  // F below, cell (1, 1) has neighbours at (1, 0) and (0, 1) and gets variant 3. Only the piece
  // itself is searched, so touching pieces keep their borders.
  return (Has(piece, c, r - 1) ? 1 : 0) + (Has(piece, c - 1, r) ? 2 : 0);
}

// Works on its own copy, moving columns by dx and rows by dy.
Cells Shift(Cells cells, int dx, int dy) {
  for (auto& [x, y] : cells) x += dx, y += dy;
  return cells;
}

// Screen position of the grid's top left corner; cell (c, r) starts 20 * c and 20 * r pixels from
// it.
constexpr int BoardX = 117, BoardY = 70;

// Pixels stored in the key colour leave the screen as it was, so whatever was drawn earlier shows
// through there.
void DrawCells(const Cells& piece, ImageId family, uint8_t key,
               ColourTransform transform = nullptr) {
  for (auto [c, r] : piece)
    DrawImage(int16_t(BoardX + 20 * c), int16_t(BoardY + 20 * r),
              ImageId(family + Variant(piece, c, r)), key, transform);
}

// A side is drawn only where the figure has no cell beyond it. Several pieces passed as one list
// therefore get one common contour, and passed singly each gets its own.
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
  // Dots mark the corners of the cells, so 20 cells need 21 dots each way.
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) PutPixel(BoardX + 20 * i, BoardY + 20 * j, 3);
}

// ---------------------------------------------------------------------------------------
// The screens.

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
  // Joined into one list so that DrawOutline leaves out the borders between these pieces.
  for (const Cells* piece : {&f, &p, &n}) figure.insert(figure.end(), piece->begin(), piece->end());
  DrawOutline(figure);
  DrawCells(f, SQR00, 0);
  DrawCells(p, SQR00, 0);
  DrawCells(n, SQRHT00, 0);
  const Cells v = Shift({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, 1, 5);
  const Cells y = Shift({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1}}, 4, 5);
  DrawOutline(v);
  DrawOutline(y);
  // With key 15 the pixels stored as 0 are painted, unlike in the calls above, where key 0 leaves
  // them out.
  DrawCells(v, SQROUT00, 15);
  DrawCells(y, SQROUT00, 15);
  // Video memory holds colour numbers, so the palette can wait until the drawing is done, but it
  // must be set before SaveScreen turns them into RGB.
  ShowPalette();
  // The crop starts at the frame's corner, 7 pixels before the grid, and so holds nine whole cells
  // each way (7 + 180 of 190). A piece reaching past column or row 8 would be cut. The saved
  // picture is 570 x 570.
  SaveScreen(dir + "/preview-board.png", 110, 63, 190, 190, 3);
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
  std::vector<std::string> numbers;
  for (int id = 0; id < 60; ++id) {
    pictures.push_back(Decode(ImageId(id)));
    numbers.push_back(std::to_string(id));
  }
  // then the English pictures, each labelled with the id it stands for
  for (int id = 0; id < 60; ++id)
    if (ImageInLanguage(ImageId(id), "en") != ImagePointer(ImageId(id))) {
      // ImageInLanguage falls back to the ImagePointer result when the English library has no such
      // name, so a different pointer means a separate English picture exists.
      pictures.push_back(Decode(ImageId(id), "en"));
      numbers.push_back(std::to_string(id) + " EN");
    }
  // The sheet is composed in memory from the decoded records, so it needs no graphics mode and is
  // written before InitGraph.
  const Sheet sheet = ContactSheet(pictures, ProgramPalette, numbers);
  if (!SavePng(dir + "/pictures.png", sheet.width, sheet.height, sheet.pixels.data())) {
    std::fprintf(stderr, "cannot write %s/pictures.png\n", dir.c_str());
    return 1;
  }
  int driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  SetWindowPicture(255, ImagePointer(BTNCLOSE));
  SetColourScheme(ProgramColourScheme);
  if (closeUps) BoardCloseUp(dir);
  return 0;
}
