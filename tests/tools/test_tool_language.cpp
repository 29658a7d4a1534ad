// The figure tool's language: Russian by default and for a Russian locale, English for an
// English one, --lang over both; and the console catalogues keep every value of a message.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/language.h"
#include "tests/support/scenario.h"

#ifndef KV_FIGURES_TOOL
#error "KV_FIGURES_TOOL must name kvadrello-figures"
#endif

namespace {

struct LanguageCase {
  const char* what;
  // Put into the shell command without quotes, so one string can set several variables, as in the
  // case with both LC_ALL and LANG.
  std::string env;   // after env -i HOME=...
  std::string args;  // T stands for an empty folder
  int status;
  // The beginning of the first line, stdout and stderr together; T/ is the folder the
  // tool runs in.
  std::string firstLine;
};

// Runs the built program as a child process, because the choice depends on the environment it
// starts with. Tool() would not do: it sets English itself before each run. Each case is checked
// by exit status and by the start of the output.
TEST(ToolLanguage, ChosenByTheLocaleOrByLang) {
  TempDir t;
  const std::string home = t.File("home"), empty = t.File("empty");
  ASSERT_EQ(RunCommand("mkdir '" + home + "' '" + empty + "'").status, 0);
  const std::string ruHelp = "Использование: kvadrello-figures [ПАПКА | --data ПАПКА] КОМАНДА",
                    enHelp = "usage: kvadrello-figures [DIR | --data DIR] COMMAND";
  // The tool has Russian and English only. A German locale therefore falls back to Russian, while
  // LANGUAGE=de:en passes over the German and takes English. Messages about a bad --lang still
  // need a language of their own and take it from the locale.
  const LanguageCase cases[] = {
      {"no locale at all", "", "--help", 0, ruHelp},
      {"the C locale", "LANG=C.UTF-8", "--help", 0, ruHelp},
      {"a Russian locale", "LANG=ru_RU.UTF-8", "--help", 0, ruHelp},
      {"an English locale", "LANG=en_US.UTF-8", "--help", 0, enHelp},
      {"a locale of neither language", "LANG=de_DE.UTF-8", "--help", 0, ruHelp},
      {"LC_ALL before LANG", "LC_ALL=en_GB.UTF-8 LANG=ru_RU.UTF-8", "--help", 0, enHelp},
      {"LC_MESSAGES before LANG", "LC_MESSAGES=ru_RU.UTF-8 LANG=en_US.UTF-8", "--help", 0, ruHelp},
      {"LANGUAGE's first language there is", "LANGUAGE=de:en LANG=ru_RU.UTF-8", "--help", 0,
       enHelp},
      {"--lang en over a Russian locale", "LANG=ru_RU.UTF-8", "--lang en --help", 0, enHelp},
      {"--lang=ru over an English locale", "LANG=en_US.UTF-8", "--lang=ru --help", 0, ruHelp},
      {"a command's help", "", "check --help", 0, "kvadrello-figures ПАПКА check [--repair]"},
      {"--lang after the command", "", "check --help --lang en", 0,
       "kvadrello-figures DIR check [--repair]"},
      {"a usage error", "", "T frobnicate", 2, "kvadrello-figures: нет команды frobnicate"},
      {"a usage error in English", "LANG=en_US.UTF-8", "T frobnicate", 2,
       "kvadrello-figures: no command frobnicate"},
      {"a usage error of --data", "LANG=en_US.UTF-8", "--data", 2,
       "kvadrello-figures: --data needs a folder"},
      {"a problem check finds", "", "T check", 1, "PLAYERS.KDB: отсутствует; при запуске"},
      {"the same in English", "", "--lang en T check", 1, "PLAYERS.KDB: missing; start-up"},
      {"a language the tool lacks", "", "--lang xx --help", 2,
       "kvadrello-figures: --lang принимает одно из: ru, en"},
      {"the same in English", "LANG=en_US.UTF-8", "T check --lang=xx", 2,
       "kvadrello-figures: --lang takes one of ru, en"},
      {"--lang without a language", "LANG=en_US.UTF-8", "--help --lang", 2,
       "kvadrello-figures: --lang takes one of ru, en"},
      {"a folder named --lang after --data", "LANG=ru_RU.UTF-8", "--data --lang --lang en check", 2,
       "kvadrello-figures: T/--lang is not a directory"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.env + " " + c.args);
    std::string args = c.args;
    // The space after T is part of the search, so "T check" becomes the quoted path of the empty
    // folder followed by " check". Only the letter is replaced, and arguments without it stay as
    // they are.
    if (const size_t at = args.find("T "); at != std::string::npos)
      args.replace(at, 1, "'" + empty + "'");
    std::string firstLine = c.firstLine;
    // Here the slash marks the letter: "T/--lang" becomes the working folder followed by
    // "/--lang", the full path the tool makes of a relative folder.
    if (const size_t at = firstLine.find("T/"); at != std::string::npos)
      firstLine.replace(at, 1, t.path);
    // env -i drops the variables of whoever runs the tests, so the case's own settings and HOME,
    // an empty folder, are all that is passed on. The cd makes relative folders resolve inside t.
    const RunResult r = RunCommand("cd '" + t.path + "' && env -i HOME='" + home + "' " + c.env +
                                   " '" + KV_FIGURES_TOOL + "' " + args + " 2>&1");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_EQ(r.output.rfind(firstLine, 0), 0u) << r.output;
  }
}

std::vector<CatalogueEntry> Catalogue(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<CatalogueEntry> entries;
  int bad = 0;
  // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns void.
  // On a failure, bad gives the place in the catalogue for the message.
  EXPECT_TRUE(ParseCatalogue(text.str(), entries, bad)) << path << ":" << bad;
  return entries;
}

// The %1 .. %9 of a pattern (%% is a percent sign).
std::set<char> Placeholders(const std::string& text) {
  std::set<char> found;
  // The character after a percent sign is skipped along with it, so in "%%1 %2" the first pair is
  // a plain percent sign and only 2 is found. A percent sign at the very end has no partner and is
  // ignored. The result is a set, so a translation may reorder or repeat its values.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%') {
      if (text[i + 1] >= '1' && text[i + 1] <= '9') found.insert(text[i + 1]);
      ++i;
    }
  return found;
}

// The console's messages are patterns filled in with values: a translation that lost a %N
// would leave a value out, one with a new %N would print it unfilled.
TEST(ToolLanguage, TranslationsKeepEveryValue) {
  std::ifstream linguas(std::string(KV_SOURCE_DIR) + "/po/LINGUAS");
  std::vector<std::string> languages;
  for (std::string line; std::getline(linguas, line);) {
    // Everything from # on is a comment. Without one, find gives npos and substr keeps the whole
    // line.
    std::istringstream words(line.substr(0, line.find('#')));
    for (std::string w; words >> w;) languages.push_back(w);
  }
  // If the list could not be read, the loop below would check nothing and the test would pass.
  ASSERT_FALSE(languages.empty());
  for (const std::string& language : languages)
    for (const CatalogueEntry& e :
         Catalogue(std::string(KV_SOURCE_DIR) + "/po/" + language + ".po")) {
      // An empty text is an entry not translated yet, which has no placeholders to compare.
      if (e.text.empty()) continue;
      EXPECT_EQ(Placeholders(e.text), Placeholders(e.source))
          << "po/" << language << ".po: " << e.source << " -> " << e.text;
    }
}

}  // namespace
