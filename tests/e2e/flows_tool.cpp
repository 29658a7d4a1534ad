// Helper of the window flows (run_flows.sh): the keys that solve the built-in figure, the
// comparison of a real window's picture with the runner's screenshot, and the checks of
// the database files a flow leaves behind.
//
//   flows_tool solve-keys SHOT-AFTER-PIECE SHOT-NAME
//   flows_tool solve-mouse SHOT-AFTER-PIECE SHOT-NAME
//   flows_tool solve-touch DIR N                            (the first figure of N pieces in DIR)
//   flows_tool compare RUNNER.png WINDOW.ppm [x1 y1 x2 y2]   (rectangle left out, inclusive)
//   flows_tool check-solve FRESH REF REAL START END          (START/END: epoch seconds)
//   flows_tool check-compose BEFORE REF REAL START END
//   flows_tool check-unchanged BEFORE REAL
// Each check prints what it found wrong and exits with 1; 0 when all holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/players.h"
#include "db/records.h"
#include "platform/cp866.h"
#include "platform/files.h"
#include "puzzle/board.h"
#include "puzzle/figure.h"
#include "puzzle/pieces.h"
#include "puzzle/startplace.h"
#include "tests/support/scenario.h"

namespace {

using Bytes = std::vector<uint8_t>;

int failures = 0;

void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++failures;
}

void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

const std::string PlayerName(std::string("Вася"_866));
const std::string Password = "12345";

Bytes Load(const std::string& dir, const char* name) {
  Bytes b = ReadFileBytes(dir + "/" + name);
  if (b.empty()) Fail(std::string("no file ") + name + " in " + dir);
  return b;
}

uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Equal byte for byte except in the half-open ranges given; names the first difference.
void ExpectSameBut(const Bytes& got, const Bytes& want, const char* name,
                   std::vector<std::pair<size_t, size_t>> skip = {}) {
  if (got.size() != want.size()) {
    Fail(std::string(name) + ": " + std::to_string(got.size()) + " bytes, expected " +
         std::to_string(want.size()));
    return;
  }
  for (size_t i = 0; i < got.size(); ++i) {
    bool skipped = false;
    for (auto [from, to] : skip) skipped |= i >= from && i < to;
    if (!skipped && got[i] != want[i]) {
      Fail(std::string(name) + ": byte " + std::to_string(i) + " is " + std::to_string(got[i]) +
           ", expected " + std::to_string(want[i]));
      return;
    }
  }
}

template <typename T>
T Record(const Bytes& b, size_t at) {
  T r{};
  if (b.size() >= at + sizeof(T)) std::memcpy(&r, b.data() + at, sizeof(T));
  return r;
}

// The player of slot i as the file holds it.
PlayerRecord Player(const Bytes& file, int i) {
  PlayerRecord r{};
  if (file.size() != 14410) return r;
  std::memcpy(&r, file.data() + 30 + 19 * i, 19);
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + 19, file.data() + 220 + 1419 * i, 1419);
  return r;
}

uint32_t PackedLocal(time_t t) {
  tm local;
  localtime_r(&t, &local);
  return PackLastSeen(uint16_t(local.tm_year + 1900), uint16_t(local.tm_mon + 1),
                      uint16_t(local.tm_mday), uint16_t(local.tm_hour), uint16_t(local.tm_min));
}

// The logged-in player was stamped during the run: lastSeen lies between its start and end.
void ExpectSeenDuring(const PlayerRecord& p, const char* args[2]) {
  const time_t start = time_t(std::atoll(args[0])), end = time_t(std::atoll(args[1]));
  Expect(p.lastSeen >= PackedLocal(start) && p.lastSeen <= PackedLocal(end),
         "lastSeen " + std::to_string(p.lastSeen) + " is not within the run (" +
             std::to_string(PackedLocal(start)) + ".." + std::to_string(PackedLocal(end)) + ")");
}

// The password never lies in the file as text, and the stored form still opens the player.
void ExpectPasswordStored(const Bytes& players, const PlayerRecord& p) {
  const std::string file(players.begin(), players.end());
  Expect(file.find(Password) == std::string::npos, "the password is in the players file as text");
  Expect(!(p.password[0] == Password.size() &&
           std::memcmp(p.password + 1, Password.data(), Password.size()) == 0),
         "the password field holds the plain form");
  Expect(PasswordMatches(Password, p), "the stored password does not match the typed one");
  Expect(!PasswordMatches("54321", p), "a wrong password matches the stored one");
}

int SolveKeys(int shotAfter, const char* shotName) {
  // A piece taken for the first time starts unturned at the top-left corner of the
  // figure's cells. Insert and Enter take the first piece left in the list (putting down
  // the one before), then flip, turns and moves place it.
  int left = 20, top = 20;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 20; ++col)
      if (DefaultFigure.cells[size_t(3 * row + col / 8)] & (0x80 >> (col % 8))) {
        left = std::min(left, col);
        top = std::min(top, row);
      }
  for (int p = 0; p < PieceCount; ++p) {
    const uint16_t word = DefaultFigure.solution[p];
    const int o = word % 8, x = (word % 160) / 8, y = word / 160;
    std::printf("key Ins\nkey Enter\n");
    if (o >= 4) std::printf("key End\n");
    for (int i = 0; i < o % 4; ++i) std::printf("key Home\n");
    for (int i = x; i < left; ++i) std::printf("key Left\n");
    for (int i = left; i < x; ++i) std::printf("key Right\n");
    for (int i = y; i < top; ++i) std::printf("key Up\n");
    for (int i = top; i < y; ++i) std::printf("key Down\n");
    if (p + 1 == shotAfter) std::printf("wait 1\nshot %s\n", shotName);
  }
  return 0;
}

// The same with the mouse alone: the list's column opens the list and its first row takes
// the next piece; over the piece's place the right button mirrors it and the wheel turns
// it, the piece following the mouse by its anchor cell (its own cell nearest the middle of
// its box); a click there puts it down and opens the list again. The last piece lands in
// its place as it is taken.
int SolveMouse(int shotAfter, const char* shotName) {
  std::printf("click 600 240\n");
  for (int p = 0; p < PieceCount; ++p) {
    const uint16_t word = DefaultFigure.solution[p];
    const int o = word % 8, x = (word % 160) / 8, y = word / 160;
    Pieces[p] = PieceState{};
    Pieces[p].rotation = uint8_t(o % 4);
    Pieces[p].flip = uint8_t(o - o % 4);
    ShapePiece(PieceId(p));
    int ax = 0, ay = 0;
    PieceAnchor(PieceId(p), ax, ay);
    const int px = 117 + 20 * (x + ax) + 10, py = 70 + 20 * (y + ay) + 10;
    std::printf("click 580 89\nmove %d %d\n", px, py);
    if (o >= 4) std::printf("click %d %d right\n", px, py);
    if (o % 4) std::printf("wheel %d\n", o % 4);
    if (p + 1 < PieceCount) std::printf("click %d %d\n", px, py);
    if (p + 1 == shotAfter) std::printf("wait 1\nshot %s\n", shotName);
  }
  return 0;
}

// The first figure of n pieces of the database in dir solved with a finger alone, as
// runner lines: a tap on the list's column opens the list (putting the floating piece
// down), a tap on a row selects its piece and a tap on the selected one takes it; a piece
// comes at the figure's top-left corner, a tap on it turns it left, two fingers mirror it,
// and a swipe from one of its cells carries it into its place. The list is followed as
// the list itself steps: the frame moves within the five rows in view and the view
// scrolls past them; taking a piece leaves the next one selected.
int SolveTouch(const char* dir, int n) {
  SetExecutablePath(std::string(dir) + "/kvadrello");
  OpenDatabase();
  if (DbError != 0 || ListCount(uint8_t(n)) == 0) return 1;
  FigureRecord f{};
  ReadFigure(uint8_t(n), 0, f);
  if (DbError != 0) return 1;
  int left = 20, top = 20;
  for (int row = 0; row < 20; ++row)
    for (int col = 0; col < 20; ++col)
      if (CellSet(f.cells, col, row)) left = std::min(left, col), top = std::min(top, row);
  std::vector<int> list;
  for (int p = 0; p < PieceCount; ++p) list.push_back(p);
  int selected = 0, topRow = 0;
  auto cell = [](int col, int row) {
    return std::to_string(117 + 20 * col + 10) + " " + std::to_string(70 + 20 * row + 10);
  };
  for (int p = 0; p < PieceCount; ++p) {
    const uint16_t word = f.solution[p];
    if (word == 0xFFFF) continue;
    const int o = word % 8, x = (word % 160) / 8, y = word / 160;
    std::printf("tap 600 240\n");
    // Stepped to with the list's buttons, then taken by a tap on its row.
    const int at = int(std::find(list.begin(), list.end(), p) - list.begin());
    for (; selected < at; ++selected) std::printf("tap 580 460\n");
    for (; selected > at; --selected) std::printf("tap 580 10\n");
    topRow = std::clamp(topRow, selected - 4, selected);
    std::printf("tap 580 %d\n", 52 + 75 * (selected - topRow) + 37);
    list.erase(list.begin() + at);
    const int count = int(list.size());
    if (topRow > 0 && topRow + 5 > count) {
      --selected, --topRow;
    } else if (count < 5 && selected >= count && selected > 0) {
      --selected;
    }
    // Mirrored and turned where it starts, then carried by its first cell.
    Pieces[p] = PieceState{};
    Pieces[p].x = uint8_t(left);
    Pieces[p].y = uint8_t(top);
    ShapePiece(PieceId(p));
    if (o >= 4) {
      std::printf("tap2 %s\n", cell(left, top).c_str());
      Pieces[p].flip = 4;
      ShapePiece(PieceId(p));
    }
    for (int turn = 0; turn < o % 4; ++turn) {
      const PieceCell c = Pieces[p].cells[0];
      std::printf("tap %s\n", cell(Pieces[p].x + c.dx, Pieces[p].y + c.dy).c_str());
      Pieces[p].rotation = TurnLeft(Pieces[p].rotation);
      ShapePiece(PieceId(p));
    }
    const PieceCell c = Pieces[p].cells[0];
    if (Pieces[p].x != x || Pieces[p].y != y)
      std::printf("swipe %s %s\n", cell(Pieces[p].x + c.dx, Pieces[p].y + c.dy).c_str(),
                  cell(x + c.dx, y + c.dy).c_str());
  }
  return 0;
}

// P6 with maxval 255, as ImageMagick writes it.
bool ReadPpm(const std::string& path, Screenshot& s) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  if (!(in >> magic >> s.width >> s.height >> maxval) || magic != "P6" || maxval != 255)
    return false;
  in.get();
  std::vector<uint8_t> rgb(size_t(s.width) * size_t(s.height) * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return false;
  s.pixels.resize(size_t(s.width) * size_t(s.height));
  for (size_t i = 0; i < s.pixels.size(); ++i)
    s.pixels[i] = uint32_t(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  return true;
}

int Compare(int argc, const char** argv) {
  Screenshot want, got;
  if (!ReadScreenshot(argv[0], want)) {
    Fail(std::string("cannot read ") + argv[0]);
    return 1;
  }
  if (!ReadPpm(argv[1], got)) {
    Fail(std::string("cannot read ") + argv[1]);
    return 1;
  }
  if (got.width != want.width || got.height != want.height) {
    Fail("window picture is " + std::to_string(got.width) + "x" + std::to_string(got.height));
    return 1;
  }
  int sx1 = -1, sy1 = -1, sx2 = -2, sy2 = -2;
  if (argc == 6) {
    sx1 = std::atoi(argv[2]), sy1 = std::atoi(argv[3]);
    sx2 = std::atoi(argv[4]), sy2 = std::atoi(argv[5]);
  }
  int differ = 0, x1 = want.width, y1 = want.height, x2 = -1, y2 = -1;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (x >= sx1 && x <= sx2 && y >= sy1 && y <= sy2) continue;
      if (got.At(x, y) == want.At(x, y)) continue;
      if (differ++ < 5)
        std::printf("  (%d,%d): window %06X, runner %06X\n", x, y, got.At(x, y), want.At(x, y));
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  }
  if (differ)
    Fail(std::string(argv[1]) + ": " + std::to_string(differ) + " pixels differ in (" +
         std::to_string(x1) + "," + std::to_string(y1) + ")-(" + std::to_string(x2) + "," +
         std::to_string(y2) + ")");
  return failures ? 1 : 0;
}

// First start, registration, the built-in figure solved, the program left.
int CheckSolve(const char** argv) {
  const std::string fresh = argv[0], ref = argv[1], real = argv[2];
  const Bytes players = Load(real, "PLAYERS.KDB"), figures = Load(real, "PIC12.KDB");
  const Bytes index = Load(real, "PICINDEX.KDB");
  if (failures) return 1;
  const Bytes freshPlayers = Load(fresh, "PLAYERS.KDB"), freshFigures = Load(fresh, "PIC12.KDB");

  // The figure file: the built-in figure with its first best result, the real time taken.
  ExpectSameBut(figures, freshFigures, "PIC12.KDB against a fresh one", {{132, 147}});
  ExpectSameBut(figures, Load(ref, "PIC12.KDB"), "PIC12.KDB against the runner's", {{145, 147}});
  const FigureRecord fig = Record<FigureRecord>(figures, 32);
  Expect(fig.results[0].name.Str() == PlayerName, "the best result has not the player's name");
  const unsigned t = fig.results[0].seconds;
  const long runSeconds = std::atol(argv[4]) - std::atol(argv[3]);
  Expect(t >= 1 && long(t) <= runSeconds + 1,
         "solving time " + std::to_string(t) + " s, the run took " + std::to_string(runSeconds));

  // The players file: the new player in slot 0 and nothing else.
  const PlayerRecord p = Player(players, 0);
  Expect(p.name.Str() == PlayerName, "slot 0 does not hold the new player");
  const double F = fig.iq;
  const long J = std::lround(std::fabs(F * (1.0 - t / 3600.0)));
  const unsigned iq = J > 0 ? unsigned((J - 0) * long(F) / J) : 0u;
  Expect(p.iq == iq, "player's IQ " + std::to_string(p.iq) + ", expected " + std::to_string(iq) +
                         " for a figure of IQ " + std::to_string(fig.iq) + " solved in " +
                         std::to_string(t) + " s");
  ExpectSeenDuring(p, argv + 3);
  ExpectPasswordStored(players, p);
  for (int n = 2; n <= 12; ++n) {
    for (int r = 0; r < 1024; ++r)
      if (SolvedFlag(p, uint8_t(n), uint16_t(r)) != (n == 12 && r == 0))
        Fail("solved flag of (" + std::to_string(n) + ", " + std::to_string(r) + ") is wrong");
  }
  ExpectSameBut(players, freshPlayers, "PLAYERS.KDB outside slot 0", {{30, 49}, {220, 1639}});
  ExpectSameBut(players, Load(ref, "PLAYERS.KDB"), "PLAYERS.KDB against the runner's", {{45, 49}});

  ExpectSameBut(index, Load(fresh, "PICINDEX.KDB"), "PICINDEX.KDB against a fresh one");
  return failures ? 1 : 0;
}

// Login with the password, a two-piece figure composed and stored, the program left.
int CheckCompose(const char** argv) {
  const std::string before = argv[0], ref = argv[1], real = argv[2];
  const Bytes fig = Load(real, "PIC02.KDB"), players = Load(real, "PLAYERS.KDB");
  const Bytes index = Load(real, "PICINDEX.KDB");
  if (failures) return 1;
  ExpectSameBut(fig, Load(ref, "PIC02.KDB"), "PIC02.KDB against the runner's");
  if (fig.size() != 282) {
    Fail("PIC02.KDB has " + std::to_string(fig.size()) + " bytes");
    return 1;
  }
  // The header is the one of every database file, then the count 1.
  const Bytes header = Load(before, "PIC12.KDB");
  Expect(std::equal(fig.begin(), fig.begin() + 30, header.begin()), "PIC02.KDB header");
  Expect(U16(fig, 30) == 1, "PIC02.KDB count is not 1");
  const FigureRecord r = Record<FigureRecord>(fig, 32);
  Expect(r.pieceCount == 2, "piece count " + std::to_string(r.pieceCount));
  Expect(r.author.Str() == PlayerName, "the author is not the player");
  Expect(r.iq == FigureIq(2, r.cells), "figure IQ " + std::to_string(r.iq));
  for (const BestResult& b : r.results)
    Expect(b.name.length == 0 && b.seconds == 0, "a best result is not empty");

  // Centred: the free columns (rows) split evenly, an odd one going right (down).
  int left = 20, right = -1, top = 20, bottom = -1, cells = 0;
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 20; ++col) {
      if (!CellSet(r.cells, col, row)) continue;
      ++cells;
      left = std::min(left, col), right = std::max(right, col);
      top = std::min(top, row), bottom = std::max(bottom, row);
    }
  }
  Expect(cells == 10, std::to_string(cells) + " cells");
  const int freeLeft = left, freeRight = 19 - right, freeTop = top, freeBottom = 19 - bottom;
  Expect(freeRight - freeLeft == 0 || freeRight - freeLeft == 1,
         "not centred across: " + std::to_string(freeLeft) + " | " + std::to_string(freeRight));
  Expect(freeBottom - freeTop == 0 || freeBottom - freeTop == 1,
         "not centred down: " + std::to_string(freeTop) + " | " + std::to_string(freeBottom));

  // The answer: two pieces whose cells are exactly the figure's.
  CellBitmap answer{};
  int used = 0;
  for (int p = 0; p < PieceCount; ++p) {
    const uint16_t w = r.solution[p];
    if (w == 0xFFFF) continue;
    ++used;
    const int o = w % 8, x = (w % 160) / 8, y = w / 160;
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (!(PieceShapeRow(PieceId(p), uint8_t(o), uint8_t(row)) & (0x80 >> col))) continue;
        if (x + col < 20 && y + row < 20 && !CellSet(answer, x + col, y + row))
          SetCell(answer, x + col, y + row);
        else
          Fail("the answer's pieces overlap or leave the board");
      }
    }
  }
  Expect(used == 2, std::to_string(used) + " pieces in the answer");
  Expect(std::memcmp(&answer, &r.cells, sizeof answer) == 0,
         "the answer does not cover the figure");

  // The index: the block of two pieces holds the new figure; the rest as before.
  const Bytes oldIndex = Load(before, "PICINDEX.KDB");
  ExpectSameBut(index, Load(ref, "PICINDEX.KDB"), "PICINDEX.KDB against the runner's");
  ExpectSameBut(index, oldIndex, "PICINDEX.KDB outside the block of two pieces", {{30, 36}});
  Expect(U16(index, 30) == 1 && U16(index, 32) == r.iq && U16(index, 34) == 0,
         "the index block of two pieces");

  // The author: the new figure counts as solved, everything else as before.
  const PlayerRecord p = Player(players, 0);
  const PlayerRecord old = Player(Load(before, "PLAYERS.KDB"), 0);
  Expect(p.name.Str() == PlayerName, "slot 0 does not hold the player");
  Expect(p.iq == old.iq, "the player's IQ changed");
  Expect(SolvedFlag(p, 2, 0), "the author's flag for the new figure is clear");
  ExpectSeenDuring(p, argv + 3);
  ExpectSameBut(players, Load(before, "PLAYERS.KDB"), "PLAYERS.KDB outside lastSeen and flag",
                {{45, 49}, {220 + 11, 220 + 12}});
  ExpectSameBut(players, Load(ref, "PLAYERS.KDB"), "PLAYERS.KDB against the runner's", {{45, 49}});
  return failures ? 1 : 0;
}

int CheckUnchanged(const char** argv) {
  for (const char* name : {"PLAYERS.KDB", "PICINDEX.KDB", "PIC12.KDB"})
    ExpectSameBut(Load(argv[1], name), Load(argv[0], name), name);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, const char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "solve-keys" && argc == 4) return SolveKeys(std::atoi(argv[2]), argv[3]);
  if (cmd == "solve-mouse" && argc == 4) return SolveMouse(std::atoi(argv[2]), argv[3]);
  if (cmd == "solve-touch" && argc == 4) return SolveTouch(argv[2], std::atoi(argv[3]));
  if (cmd == "compare" && (argc == 4 || argc == 8)) return Compare(argc - 2, argv + 2);
  if (cmd == "check-solve" && argc == 7) return CheckSolve(argv + 2);
  if (cmd == "check-compose" && argc == 7) return CheckCompose(argv + 2);
  if (cmd == "check-unchanged" && argc == 4) return CheckUnchanged(argv + 2);
  std::fprintf(stderr, "usage: see the top of flows_tool.cpp\n");
  return 2;
}
