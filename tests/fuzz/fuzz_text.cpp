// The figure tool's import over arbitrary text: it must not crash, and whatever it stores
// or refuses, check must find the database sound afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "figures/textformat.h"
#include "tools/figures/commands.h"

namespace {

std::string dir, input;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void ClearDatabase() {
  for (const char* name : {"PLAYERS.KDB", "PICINDEX.KDB"}) ::unlink((dir + "/" + name).c_str());
  for (int n = 2; n <= 12; ++n) ::unlink((dir + "/" + FigureFileName(uint8_t(n))).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  struct stat st;
  std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string d = base + "/kvfuzztextXXXXXX";
  Check(mkdtemp(d.data()) != nullptr);
  dir = d;
  input = base + "/" + d.substr(d.rfind('/') + 1) + ".txt";
  std::atexit([] {
    ClearDatabase();
    ::unlink((dir + "/" + LockFileName).c_str());
    ::rmdir(dir.c_str());
    ::unlink(input.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The solver's search is exponential in the pieces: figures it would have to answer
  // are kept small, so that a run stays short.
  std::vector<TextFigure> figures;
  std::vector<std::string> errors;
  ParseFigureText(text, figures, errors);
  for (const TextFigure& f : figures)
    if (f.answer.empty() && f.pieces > 6) return 0;

  ClearDatabase();
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::ostringstream out, err;
  const int imported = FiguresMain({dir, "import", input}, out, err);
  Check(imported >= 0 && imported <= 2);
  std::ostringstream checkOut, checkErr;
  const int checked = FiguresMain({dir, "check"}, checkOut, checkErr);
  // A file not in the format stores nothing and opens nothing: the folder stays empty.
  if (imported == 2) Check(checked == 1 && !FileExists(dir + "/PLAYERS.KDB"));
  if (imported != 2 && FileExists(dir + "/PLAYERS.KDB")) {
    if (checked != 0) {
      std::fprintf(stderr, "%s", checkOut.str().c_str());
      __builtin_trap();
    }
  }
  return 0;
}
