// A third language added as a translator adds one: a .po file and its code in the list
// of the build, no code touched. Here a small Dutch catalogue from the tests, built into
// a second runner beside the catalogues that ship; the shipped runner does not know it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/language.h"
#include "tests/support/scenario.h"

namespace {

std::string FileText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<CatalogueEntry> Entries(const std::string& path) {
  std::vector<CatalogueEntry> entries;
  int badLine = 0;
  EXPECT_TRUE(ParseCatalogue(FileText(path), entries, badLine)) << path << ":" << badLine;
  return entries;
}

// The players screen of a fresh folder, and its key help.
struct Screens {
  Screenshot first, help;
  std::vector<std::string> untranslated;
};

Screens RunIn(const std::string& language) {
  TempDir dir;
  Screens s;
  const RunResult r = RunRunner(KV_RUNNER_NL, language, dir.path,
                                "shot " + dir.File("first.png") + "\nkey F1\nshot " +
                                    dir.File("help.png") + "\nkey Esc\nkey Esc\n");
  EXPECT_EQ(r.status, 0) << language << ": " << r.output << r.errors;
  EXPECT_TRUE(ReadScreenshot(dir.File("first.png"), s.first)) << language;
  EXPECT_TRUE(ReadScreenshot(dir.File("help.png"), s.help)) << language;
  KeepForDocs(dir.File("help.png"), "help-players-" + language + ".png");
  s.untranslated = r.untranslated;
  return s;
}

// The rows in which the two pictures differ.
std::set<int> RowsThatDiffer(const Screenshot& a, const Screenshot& b) {
  std::set<int> rows;
  for (int y = 0; y < a.height && y < b.height; ++y)
    for (int x = 0; x < a.width && x < b.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        rows.insert(y);
        break;
      }
  return rows;
}

// Whether a row within four of y is in rows.
bool Near(const std::set<int>& rows, int y) {
  auto it = rows.lower_bound(y - 4);
  return it != rows.end() && *it <= y + 4;
}

// Every text of the Dutch catalogue is a text of the program: the test speaks of real texts.
TEST(ThirdLanguage, TheDutchCatalogueTranslatesTextsOfTheProgram) {
  const std::vector<CatalogueEntry> dutch = Entries(KV_DUTCH_PO);
  const std::vector<CatalogueEntry> all = Entries(KV_TEMPLATE);
  ASSERT_FALSE(dutch.empty());
  for (const CatalogueEntry& e : dutch) {
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const CatalogueEntry& t) {
      return t.context == e.context && t.source == e.source;
    })) << e.source;
    EXPECT_FALSE(e.text.empty()) << e.source;
    EXPECT_TRUE(std::all_of(e.text.begin(), e.text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << e.text << ": code page 866 has no accented Latin letters";
  }
}

// With --lang nl the key help's title and button are Dutch; every other text falls back to
// the text as written, which is what the Russian screen shows there, and the runner names
// those texts, not the translated ones.
TEST(ThirdLanguage, ADutchCatalogueAddedByItsFileIsSpoken) {
  const Screens ru = RunIn("ru"), en = RunIn("en"), nl = RunIn("nl");
  EXPECT_TRUE(ru.untranslated.empty());
  EXPECT_TRUE(en.untranslated.empty());
  const std::set<int> dutch = RowsThatDiffer(ru.help, nl.help);
  const std::set<int> english = RowsThatDiffer(ru.help, en.help);
  EXPECT_FALSE(dutch.empty()) << "the help's title and button in Dutch";
  // Where the Dutch screen differs from the Russian one, the English one does too (the
  // same title and button; a few rows apart where the letters' heights differ), and not
  // the other way round where English has texts Dutch lacks.
  for (int y : dutch) EXPECT_TRUE(Near(english, y)) << "row " << y;
  for (const char* text : {"Клавиши", "Понятно"})
    EXPECT_EQ(std::count(nl.untranslated.begin(), nl.untranslated.end(), text), 0) << text;
  if (!nl.untranslated.empty()) {
    EXPECT_GT(english.size(), dutch.size()) << "the untranslated texts shown as written";
  }
  // The players screen itself: Dutch where there is Dutch, otherwise as written.
  const std::set<int> first = RowsThatDiffer(ru.first, nl.first);
  const std::set<int> firstEnglish = RowsThatDiffer(ru.first, en.first);
  for (int y : first) EXPECT_TRUE(Near(firstEnglish, y)) << "row " << y;
}

// The languages a runner knows are those built into it: the test's runner lists Dutch,
// the shipped one refuses it.
TEST(ThirdLanguage, OnlyTheTestBuildKnowsDutch) {
  TempDir dir;
  RunResult r = RunRunner(KV_RUNNER_NL, "xx", dir.path, "key Esc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("--lang takes one of ru, en, nl"), std::string::npos) << r.errors;
  r = RunRunner(KV_HEADLESS_RUNNER, "nl", dir.path, "key Esc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("--lang takes one of ru, en\n"), std::string::npos) << r.errors;
}

}  // namespace
