#include "db/common.h"

#include <cstdlib>

#include "platform/cp866.h"
#include "platform/files.h"
#include "platform/language.h"

int16_t DbError = 0;
std::string DatabaseDir;

namespace {

constexpr std::string_view HeaderText = "\"Квадрелло\". База данных."_866;
static_assert(HeaderText.size() == 25);

// Each at most 32 characters (a dialog line's room), but for the two of the lock.
constexpr std::string_view Messages[11] = {
    ""_866,
    N_("Ошибка открытия файла %s"),
    N_("Ошибка создания файла %s"),
    N_("Ошибка поиска в файле %s"),
    N_("Ошибка чтения файла %s"),
    N_("Ошибка записи в файл %s"),
    N_("Нет места на диске"),
    N_("Файл %s имеет неверный заголовок"),
    N_("Файл %s имеет неверную длину"),
    N_("База данных занята другой копией"),
    N_("Нет блокировки KVADRELO.LCK: запись запрещена"),
};

}  // namespace

const uint8_t DbHeader[30] = {
    uint8_t(HeaderText[0]),
    uint8_t(HeaderText[1]),
    uint8_t(HeaderText[2]),
    uint8_t(HeaderText[3]),
    uint8_t(HeaderText[4]),
    uint8_t(HeaderText[5]),
    uint8_t(HeaderText[6]),
    uint8_t(HeaderText[7]),
    uint8_t(HeaderText[8]),
    uint8_t(HeaderText[9]),
    uint8_t(HeaderText[10]),
    uint8_t(HeaderText[11]),
    uint8_t(HeaderText[12]),
    uint8_t(HeaderText[13]),
    uint8_t(HeaderText[14]),
    uint8_t(HeaderText[15]),
    uint8_t(HeaderText[16]),
    uint8_t(HeaderText[17]),
    uint8_t(HeaderText[18]),
    uint8_t(HeaderText[19]),
    uint8_t(HeaderText[20]),
    uint8_t(HeaderText[21]),
    uint8_t(HeaderText[22]),
    uint8_t(HeaderText[23]),
    uint8_t(HeaderText[24]),
    0x0D,
    0x0A,
    0x1A,
    0x0D,
    0x0A,
};

std::string FigureFileName(uint8_t pieceCount) {
  std::string digits = std::to_string(pieceCount);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return "PIC" + digits + ".KDB";
}

std::vector<std::string> DatabaseFileNames() {
  std::vector<std::string> names{PlayersFileName, IndexFileName};
  for (uint8_t n = 2; n <= 12; ++n) names.push_back(FigureFileName(n));
  return names;
}

bool HoldsDatabase(const std::string& dir) {
  for (const std::string& name : DatabaseFileNames())
    if (NameTaken(dir + "/" + name)) return true;
  return false;
}

// Whatever but a directory holds the name counts: a link or a FIFO there is a file that
// cannot be opened, never a free name to create a file under (and never followed).
bool FileExists(const std::string& path) { return NameTakenByFile(path); }

std::string DbErrorText(std::string_view fileName, int16_t code) {
  int kind = std::abs(int(code)) % 100;
  // The message in the current language; the name is stored data, as it is.
  std::string text(kind < 11 && kind > 0 ? Translate(Messages[kind]) : std::string_view());
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, fileName);
  if (text.size() > 255) text.resize(255);
  return text;
}

const char* DbCodeFileName(int16_t code) {
  switch (std::abs(int(code)) / 100) {
    case DbDataFiles:
      return PlayersFileName;
    case DbDefaultFigureFile:
      return "PIC12.KDB";
    case DbIndexFile:
      return IndexFileName;
    default:
      return nullptr;
  }
}
