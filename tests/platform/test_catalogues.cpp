// The translation catalogues against the code: po/kvadrello.pot is what xgettext makes of
// the sources, every shipped language translates every text, and a screen's translation
// fits the place of the text as written.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/language.h"

namespace {

namespace fs = std::filesystem;
const fs::path Source = KV_SOURCE_DIR;

// Reads byte for byte, with no line end conversion. A file that cannot be opened gives an empty
// string and no error, so callers check for that themselves.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Both checks are non-fatal: a missing or malformed catalogue is reported here, and the caller
// goes on with whatever entries were parsed.
std::vector<CatalogueEntry> Catalogue(const fs::path& path) {
  std::vector<CatalogueEntry> entries;
  int bad = 0;
  EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(ParseCatalogue(ReadAll(path), entries, bad)) << path << ":" << bad;
  return entries;
}

// Context and text joined by the byte 4, as gettext joins them in its compiled catalogues. One
// text under two contexts thus gives two keys, which may be translated differently.
std::string Key(const CatalogueEntry& e) {
  return e.context.empty() ? e.source : e.context + "\4" + e.source;
}

std::string Shown(const std::string& key) {
  std::string s = key;
  // i stays on the replaced spot. No replacement contains a byte that is searched for, so the next
  // search passes over it and the loop ends.
  for (std::size_t i = 0; (i = s.find_first_of("\n\4\3", i)) != std::string::npos;)
    s.replace(i, 1, s[i] == '\n' ? "\\n" : s[i] == '\4' ? " | " : "\\x03");
  return s;
}

// xgettext over the sources now, as the target pot runs it.
std::vector<CatalogueEntry> MadeFromTheCode(bool screenOnly) {
  // The process id keeps test processes that run at the same time from writing over each other's
  // file, and "-s" keeps the screen-only template apart from the full one.
  const fs::path out = fs::temp_directory_path() /
                       ("kv-pot-" + std::to_string(::getpid()) + (screenOnly ? "-s" : "") + ".pot");
  // CMake wants the -D definitions before -P, or the script does not see them. The quotes keep
  // paths with spaces whole.
  const std::string command = std::string("\"") + KV_CMAKE + "\" -DXGETTEXT=\"" + KV_XGETTEXT +
                              "\" -DSOURCE_DIR=\"" + Source.string() + "\" -DOUT=\"" +
                              out.string() + "\"" + (screenOnly ? " -DSCREEN=ON" : "") + " -P \"" +
                              (Source / "po/pot.cmake").string() + "\" 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  // The template must be read before it is removed; the entries are copies that outlive the file.
  auto entries = Catalogue(out);
  fs::remove(out);
  return entries;
}

std::vector<std::string> Languages() {
  std::vector<std::string> langs;
  std::istringstream in(ReadAll(Source / "po/LINGUAS"));
  for (std::string line; std::getline(in, line);) {
    // Without a '#', find gives npos and substr keeps the whole line. "ru en # note" gives two
    // languages, and a line of comment alone gives none.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    for (std::string w; words >> w;) langs.push_back(w);
  }
  return langs;
}

bool HasCyrillic(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    // DecodeUtf8 moves i past the character it reads, which is why the loop has no step of its
    // own.
    char32_t cp = cp866::DecodeUtf8(s, i);
    if (cp >= 0x400 && cp < 0x530) return true;
  }
  return false;
}

// A text needs no translation into the language it is written in.
bool WrittenIn(const std::string& language, const std::string& text) {
  // For "en", a text without letters, such as "%1", also counts as written in the language. A
  // language other than these two must translate everything.
  return language == "ru" ? HasCyrillic(text) : language == "en" && !HasCyrillic(text);
}

// What a translation must share with its source to sit in the same place. The width is that of the
// longest line in characters, not bytes; placeholders are a set, so their order and repeats do not
// matter.
struct Shape {
  std::size_t lines = 0, width = 0;
  std::size_t leadingBreaks = 0, trailingBreaks = 0;
  std::size_t centred = 0;  // lines that begin with the centring mark
  std::set<std::string> placeholders;
};

// For "\3Да\nНет\n" this gives 2 lines, width 3, 1 centred line, no leading break and 1 trailing
// break.
Shape ShapeOf(const std::string& text) {
  Shape shape;
  std::size_t chars = 0;
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = cp866::DecodeUtf8(text, i);
    if (cp == '\n') {
      ++shape.lines;
      chars = 0;
      lineStart = true;
      continue;
    }
    if (cp == 3 && lineStart) ++shape.centred;
    lineStart = false;
    // Control characters, the centring mark among them, take no column.
    if (cp >= 0x20) shape.width = std::max(shape.width, ++chars);
  }
  // A last line without a line end counts too: "a\nb" and "a\nb\n" are both 2 lines.
  if (!text.empty() && text.back() != '\n') ++shape.lines;
  shape.leadingBreaks = text.find_first_not_of('\n');
  if (shape.leadingBreaks == std::string::npos) shape.leadingBreaks = text.size();
  // With nothing but line ends, or no text at all, find_last_not_of gives npos and min turns the
  // result into 0, so "\n\n" has 2 leading breaks and no trailing ones.
  shape.trailingBreaks = text.size() - 1 - std::min(text.size() - 1, text.find_last_not_of('\n'));
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' &&
        ((text[i + 1] >= '1' && text[i + 1] <= '9') || text[i + 1] == 's' || text[i + 1] == 'd'))
      shape.placeholders.insert(text.substr(i, 2));
  return shape;
}

TEST(Catalogues, TheTemplateIsWhatTheCodeMarks) {
  std::set<std::string> code, pot;
  for (const auto& e : MadeFromTheCode(false)) code.insert(Key(e));
  for (const auto& e : Catalogue(Source / "po/kvadrello.pot")) pot.insert(Key(e));
  for (const auto& k : code)
    EXPECT_TRUE(pot.count(k)) << "marked in the code but not in po/kvadrello.pot (build the "
                                 "target update-po): "
                              << Shown(k);
  for (const auto& k : pot)
    EXPECT_TRUE(code.count(k)) << "in po/kvadrello.pot but no longer in the code (build the "
                                  "target update-po): "
                               << Shown(k);
}

TEST(Catalogues, EveryLanguageTranslatesEveryText) {
  const auto pot = Catalogue(Source / "po/kvadrello.pot");
  const auto langs = Languages();
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(langs.empty());
  for (const std::string& lang : langs) {
    std::map<std::string, CatalogueEntry> po;
    for (const auto& e : Catalogue(Source / "po" / (lang + ".po"))) po[Key(e)] = e;
    for (const auto& t : pot) {
      const auto it = po.find(Key(t));
      if (it == po.end()) {
        ADD_FAILURE() << "po/" << lang << ".po lacks: " << Shown(Key(t));
        continue;
      }
      // Comes after the search, so that even a text already in this language must have its entry,
      // though the translation may stay empty.
      if (WrittenIn(lang, t.source)) continue;
      EXPECT_FALSE(it->second.text.empty())
          << "po/" << lang << ".po: no translation of " << Shown(Key(t));
      EXPECT_FALSE(it->second.fuzzy)
          << "po/" << lang << ".po: a fuzzy translation of " << Shown(Key(t));
    }
  }
}

// The room a comment "fit: C" or "fit: CxL" before the text gives it. (No <regex>: gcc
// 12 warns falsely inside it under the sanitizers.)
bool FitNote(const CatalogueEntry& e, std::size_t& width, std::size_t& lines) {
  // The first note with a number after "fit:" wins. "fit: 20x3" sets both values, "fit: 20" only
  // the width; without such a note both keep what the caller put in.
  for (const std::string& n : e.notes) {
    const std::size_t at = n.find("fit:");
    if (at == std::string::npos) continue;
    std::istringstream in(n.substr(at + 4));
    std::size_t w = 0, l = 0;
    char x = 0;
    if (!(in >> w)) continue;
    width = w;
    if (in >> x && (x == 'x' || x == 'X') && in >> l) lines = l;
    return true;
  }
  return false;
}

TEST(Catalogues, ScreenTranslationsFitAndKeepTheirLayout) {
  const auto screen = MadeFromTheCode(true);
  for (const std::string& lang : Languages()) {
    std::map<std::string, CatalogueEntry> po;
    for (const auto& e : Catalogue(Source / "po" / (lang + ".po"))) po[Key(e)] = e;
    for (const auto& t : screen) {
      const auto it = po.find(Key(t));
      // Missing entries and empty translations are the business of
      // EveryLanguageTranslatesEveryText.
      if (it == po.end() || it->second.text.empty()) continue;
      const std::string& text = it->second.text;
      const std::string where = "po/" + lang + ".po, " + Shown(Key(t)) + " -> " + Shown(text);
      for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = cp866::DecodeUtf8(text, i);
        EXPECT_GE(cp866::FromCodePoint(cp), 0)
            << where << ": U+" << std::hex << uint32_t(cp) << " is not in code page 866";
      }
      const Shape source = ShapeOf(t.source), shape = ShapeOf(text);
      std::size_t width = source.width, lines = source.lines;
      // The source's own size is the room unless a note replaces it, so the result needs no check.
      // A source 10 wide with "fit: 14" allows 14.
      FitNote(t, width, lines);
      EXPECT_LE(shape.width, width) << where << ": a line too long for its place";
      EXPECT_LE(shape.lines, lines) << where << ": too many lines for its place";
      EXPECT_EQ(shape.leadingBreaks, source.leadingBreaks) << where << ": leading line ends";
      EXPECT_EQ(shape.trailingBreaks, source.trailingBreaks) << where << ": trailing line ends";
      // Only whether there is centring is compared, since a translation may break into a different
      // number of lines.
      EXPECT_EQ(shape.centred > 0, source.centred > 0) << where << ": centring";
      EXPECT_EQ(shape.placeholders, source.placeholders) << where << ": %1..%9, %s, %d";
    }
  }
}

// Every Russian text of the program goes through the catalogues; what is left written as
// a bare "..."_866 is data the language never changes.
TEST(Catalogues, NoScreenTextEscapesTheMarks) {
  // Pairs of path and literal, spelled as in the source with its backslashes, hence the raw
  // strings. "*" exempts the whole file.
  const std::set<std::pair<std::string, std::string>> data = {
      {"db/common.cpp", R"(\"Квадрелло\". База данных.)"},  // the files' header
      {"db/figures.cpp", R"(\"Квадрелло\")"},  // the author of a figure stored with none
      {"figures/classics.h", "Классика"},      // the classic figures' author
      {"platform/cp866.h", "Квадрелло"},       // the conversion's own example
      {"game/laptopkeys.cpp", "*"},            // letters of both layouts, for keys
  };
  // Only these folders are scanned; a new one with screen texts has to be added here.
  for (const char* dir : {"platform", "ui", "puzzle", "db", "figures", "game", "select", "players",
                          "shell", "data"}) {
    for (const auto& f : fs::recursive_directory_iterator(Source / dir)) {
      const std::string ext = f.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string rel = fs::relative(f.path(), Source).string();
      const std::string text = ReadAll(f.path());
      // Each "..."_866: the quoted text before the suffix, escapes skipped over.
      for (std::size_t at = 0; (at = text.find("\"_866", at)) != std::string::npos; at += 5) {
        // Walks back from the closing quote to the opening one. A quote after an odd number of
        // backslashes is escaped and belongs to the text; after an even number it is the real one.
        // A line end stops the walk.
        std::size_t open = at;
        while (open > 0) {
          --open;
          if (text[open] == '"' || text[open] == '\n') {
            std::size_t slashes = 0;
            while (open > slashes && text[open - 1 - slashes] == '\\') ++slashes;
            if (text[open] == '\n' || slashes % 2 == 0) break;
          }
        }
        // A letter, digit or underscore here means a longer suffix that merely begins with _866.
        const char next = at + 5 < text.size() ? text[at + 5] : ' ';
        if (text[open] != '"' || std::isalnum(static_cast<unsigned char>(next)) || next == '_')
          continue;
        const std::string literal = text.substr(open + 1, at - open - 1);
        if (!HasCyrillic(literal) || data.count({rel, literal}) || data.count({rel, "*"})) continue;
        // Line ends before the match, plus one, give the line number counted from 1.
        const auto line =
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        ADD_FAILURE() << rel << ":" << line << ": a Russian text not marked for translation: \""
                      << literal << "\"_866";
      }
    }
  }
}

}  // namespace
