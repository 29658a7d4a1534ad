// The language the program speaks. Its texts are written in the source in one language
// (the game's own in Russian, the command-line help and the figure tool's in English) and
// marked for the translation catalogues: po/kvadrello.pot is made from the marks by
// xgettext, po/<lang>.po holds a language, and the build embeds the catalogues of
// po/LINGUAS. Stored data (names, authors, the files) is never translated.
//
// A marked screen text writes a dialog text's line end (13) as "\n".
//
//   T_("Внимание")          the text in the current language (CP866, static storage)
//   N_("Внимание")          only marked: the CP866 text as written, translated at use
//   TC_("кнопка", "Назад")  T_ for a text that needs a context to be told apart
//   Tu_("usage: ...")       for the console: UTF-8 in, UTF-8 out
//
// A comment "// fit: 30" (or "fit: 30x4") before a mark gives the characters per line
// (and lines) its place holds, when a translation may be longer than the text as written.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"

#define T_(text) ::Translate(text ""_866d)
#define N_(text) (text ""_866d)
#define TC_(context, text) ::TranslateIn(context, text ""_866d)
#define Tu_(text) ::TranslateUtf8(text)

// The language of the texts as written for the game's screens.
inline constexpr std::string_view SourceLanguage = "ru";

// A catalogue built into the program: a language code and its .po file's text.
struct EmbeddedCatalogue {
  const char* language;
  std::string_view poText;
};
// Defined by the build from po/LINGUAS (a generated source).
extern const EmbeddedCatalogue EmbeddedCatalogues[];
extern const std::size_t EmbeddedCatalogueCount;

// One entry of a .po file, its strings decoded from the file's C escapes (UTF-8).
struct CatalogueEntry {
  std::string context;  // msgctxt, empty when none
  std::string source;   // msgid
  std::string text;     // msgstr; empty: not translated
  bool fuzzy = false;
  std::vector<std::string> notes;  // the "#." lines, without the mark
};
// Parses a .po file's text; the header entry (empty msgid) is left out. False with the
// line number of the first line it cannot read.
bool ParseCatalogue(std::string_view poText, std::vector<CatalogueEntry>& entries, int& badLine);

// The languages the program can speak: SourceLanguage and every embedded catalogue.
std::vector<std::string> AvailableLanguages();
bool LanguageAvailable(std::string_view code);
// Switches every later T_ to the language; false (and nothing changes) when there is no
// such language.
bool SetLanguage(std::string_view code);
std::string_view CurrentLanguage();

// As gettext chooses, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG (null or empty: unset):
// the locale is the first set of the last three; LANGUAGE, a list separated by ':', is
// looked at only when there is a locale other than C or POSIX, and its first available
// language wins; otherwise the locale's language when available. SourceLanguage when
// nothing matches.
std::string LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                    const char* lang);
std::string LanguageFromEnvironment();  // of this process

std::string_view Translate(std::string_view cp866Text);
std::string_view TranslateIn(std::string_view context, std::string_view cp866Text);
std::string_view TranslateUtf8(std::string_view utf8Text);

// Marked texts that were asked for and had no translation in the current language, in
// the order first asked (for the tests of a language).
const std::vector<std::string>& UntranslatedTexts();

// --lang CODE or --lang=CODE at args[i], as the game, the runner and the figure tool take
// it: the language set (SetLanguage) and i on its last argument. Unknown: no such
// language, or none given.
enum class LanguageOption { None, Set, Unknown };
LanguageOption ReadLanguageOption(const std::vector<std::string>& args, std::size_t& i,
                                  std::string& code);
std::string LanguageList();  // "ru, en"

// %1 .. %9 in a translated pattern replaced by the values, so that a translation may put
// them in its own order; %% is a single %.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);
