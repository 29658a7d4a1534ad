/*
 * Gives the program's texts in the chosen language, looked up in the embedded .po catalogues by
 * the text as written in the code. SetLanguage stores just the code and drops the old tables; the
 * first lookup after it parses the catalogue into a UTF-8 table, and the first screen lookup
 * derives a CP866 table from that. A text with no translation comes back as the caller gave it and
 * is noted as a miss. Translations are returned as views into these shared tables, so none may be
 * kept across a SetLanguage call.
 */
#include "platform/language.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// A language's texts, keyed by context and text as written (context + '\4' + text, as
// gettext keys them), both as CP866 for the screens and as UTF-8 for the console.
struct LoadedCatalogue {
  // The transparent std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, std::string, std::less<>> cp866;
  std::map<std::string, std::string, std::less<>> utf8;
  bool screenMade = false;  // cp866 filled in
};

// Null means not read yet for CurrentCode. Once read it stays set, even when no catalogue matched.
std::unique_ptr<LoadedCatalogue> Current;
std::string CurrentCode(SourceLanguage);
// UTF-8 keys in the order first asked for, without duplicates; emptied by SetLanguage.
std::vector<std::string> Misses;

bool HasCyrillic(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves i past the character, so the loop has no step of its own.
    char32_t cp = cp866::DecodeUtf8(utf8, i);
    // U+0400 to U+052F: the Cyrillic block and its supplement.
    if (cp >= 0x400 && cp < 0x530) return true;
  }
  return false;
}

bool HasCyrillic866(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    // In CP866 the letters lie in two runs with the box-drawing characters, 0xB0 to 0xDF, between
    // them. The cast above is needed because a signed char would make these bytes negative.
    return (b >= 0x80 && b < 0xB0) || (b >= 0xE0 && b < 0xF8);
  });
}

// The code's texts are written in Russian (the screens) or in English (the console's
// help and the tool); a text needs no translation into the language it is written in.
bool WrittenIn(std::string_view language, bool cyrillic) {
  if (language == "ru") return cyrillic;
  if (language == "en") return !cyrillic;
  // In any other language both kinds of text count as misses.
  return false;
}

void Miss(std::string_view key, bool cyrillic) {
  if (WrittenIn(CurrentCode, cyrillic)) return;
  std::string k(key);
  if (std::find(Misses.begin(), Misses.end(), k) == Misses.end()) Misses.push_back(k);
}

// Without a context the key is the bare text, just as for an entry without msgctxt. Context "menu"
// and text "Open" give "menu", the byte 4, "Open".
std::string Key(std::string_view context, std::string_view text) {
  std::string key;
  if (!context.empty()) {
    key = context;
    key += '\4';
  }
  key += text;
  return key;
}

// A catalogue's text as the screens take it: CP866, "\n" a dialog text's line end.
std::string DialogText(std::string_view utf8) {
  std::string text = Utf8ToCp866(utf8);
  std::replace(text.begin(), text.end(), '\n', '\r');
  return text;
}

// The current language's entries, read when a text is first asked for; the screens' and
// the console's tables each made when first needed.
void LoadCurrent(bool screen) {
  if (!Current) {
    auto loaded = std::make_unique<LoadedCatalogue>();
    for (std::size_t i = 0; i < EmbeddedCatalogueCount; ++i) {
      // Catalogues of the same language are merged into one table; where keys coincide the later
      // one wins.
      if (CurrentCode != EmbeddedCatalogues[i].language) continue;
      std::vector<CatalogueEntry> entries;
      int bad = 0;
      // The build's test of the catalogues refuses a .po it cannot read.
      if (!ParseCatalogue(EmbeddedCatalogues[i].poText, entries, bad)) continue;
      // Fuzzy and empty translations are left out, so that a lookup falls back to the source text
      // and records a miss.
      for (CatalogueEntry& e : entries)
        if (!e.fuzzy && !e.text.empty()) loaded->utf8[Key(e.context, e.source)] = std::move(e.text);
    }
    Current = std::move(loaded);
  }
  if (screen && !Current->screenMade) {
    // The keys go through DialogText as well as the texts, because screen callers ask with CP866
    // text whose line ends are '\r'.
    for (const auto& [key, text] : Current->utf8)
      Current->cp866[DialogText(key)] = DialogText(text);
    Current->screenMade = true;
  }
}

std::string_view Lookup866(std::string_view context, std::string_view text) {
  LoadCurrent(true);
  if (Current) {
    std::string key = Key(context, text);
    auto it = Current->cp866.find(key);
    if (it != Current->cp866.end()) return it->second;
  }
  // The miss is turned back into the catalogue's form, UTF-8 with '\n', so both kinds of lookup
  // share one list. The script is judged by the text alone, not by its context.
  std::string said = Cp866ToUtf8(Key(context, text));
  std::replace(said.begin(), said.end(), '\r', '\n');
  Miss(said, HasCyrillic866(text));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted .po string at s (after leading blanks), its escapes decoded into out.
bool ReadQuoted(std::string_view s, std::string& out) {
  // Decoded text is appended to out, which is what joins continuation lines. On failure out may
  // already hold part of the string.
  std::size_t i = s.find_first_not_of(" \t");
  if (i == std::string_view::npos || s[i] != '"') return false;
  for (++i; i < s.size(); ++i) {
    // The plain run up to the next quote or escape, in one piece.
    std::size_t stop = i;
    while (stop < s.size() && s[stop] != '"' && s[stop] != '\\') ++stop;
    out.append(s.substr(i, stop - i));
    if ((i = stop) == s.size()) break;
    // After the closing quote only blanks may follow; anything else makes the line bad.
    if (s[i] == '"') return s.find_first_not_of(" \t\r", i + 1) == std::string_view::npos;
    if (++i >= s.size()) return false;
    switch (char e = s[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
      case '"':
      case '\'':
      case '?':
        out += e;
        break;
      case 'x': {
        // Takes at most two hex digits: \x41g gives 4 * 16 + 1 = 65, 'A', and leaves the g as
        // plain text. i stops on the last digit used, since the outer loop steps past it.
        int v = 0, n = 0;
        while (i + 1 < s.size() && HexDigit(s[i + 1]) >= 0 && n < 2)
          v = v * 16 + HexDigit(s[++i]), ++n;
        if (n == 0) return false;
        out += static_cast<char>(v);
        break;
      }
      default:
        if (e < '0' || e > '7') return false;
        // The first octal digit is already in e, so n starts at 1 and up to two more are taken:
        // \101 gives 64 + 0 + 1 = 65, 'A'.
        int v = e - '0', n = 1;
        while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && n < 3)
          v = v * 8 + (s[++i] - '0'), ++n;
        out += static_cast<char>(v);
    }
  }
  return false;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

bool ParseCatalogue(std::string_view po, std::vector<CatalogueEntry>& entries, int& badLine) {
  // Reads line by line; an entry is closed only when a line that begins another is met. On failure
  // badLine is the line's number counted from 1, and entries keeps what was finished before it.
  entries.clear();
  CatalogueEntry entry;
  std::string* field = nullptr;  // the string a continuation line adds to
  bool hasText = false;          // the entry's msgstr was read: what follows is a new one
  bool obsolete = false;
  // The header entry has an empty msgid and is dropped here. The moved-from entry is replaced, so
  // the next one starts empty.
  auto finish = [&] {
    if (hasText && !obsolete && !entry.source.empty()) entries.push_back(std::move(entry));
    entry = CatalogueEntry{};
    field = nullptr;
    hasText = obsolete = false;
  };
  std::string skipped;  // plural forms other than the first
  int line = 0;
  // A text without a final newline still gives its last line: end becomes po.size() and pos goes
  // one past it, which ends the loop.
  for (std::size_t pos = 0; pos <= po.size(); ++line) {
    std::size_t end = std::min(po.find('\n', pos), po.size());
    std::string_view s = po.substr(pos, end - pos);
    pos = end + 1;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    s.remove_prefix(first);
    // Comments and flags stand before the entry they belong to, so the finished entry must be
    // closed before this line is handled; otherwise a fuzzy flag would land on the entry above.
    if (hasText && (s[0] == '#' || StartsWith(s, "msgctxt") ||
                    (StartsWith(s, "msgid") && !StartsWith(s, "msgid_plural"))))
      finish();
    std::string_view rest;
    if (s[0] == '#') {
      if (StartsWith(s, "#,") && s.find("fuzzy") != std::string_view::npos) entry.fuzzy = true;
      if (StartsWith(s, "#~")) obsolete = true;
      if (StartsWith(s, "#.")) {
        std::string_view note = s.substr(2);
        // A note of blanks alone gives npos, which min cuts to the note's length, leaving it
        // empty.
        note.remove_prefix(std::min(note.find_first_not_of(' '), note.size()));
        entry.notes.emplace_back(note);
      }
      continue;
    }
    // The longer keywords are tested before their own prefixes: msgid_plural before msgid, and
    // msgstr[0] before msgstr[ before msgstr.
    if (StartsWith(s, "msgctxt")) {
      field = &entry.context, rest = s.substr(7);
    } else if (StartsWith(s, "msgid_plural")) {
      field = &skipped, rest = s.substr(12);  // the singular is the key
    } else if (StartsWith(s, "msgid")) {
      field = &entry.source, rest = s.substr(5);
    } else if (StartsWith(s, "msgstr[0]")) {
      field = &entry.text, rest = s.substr(9), hasText = true;
    } else if (StartsWith(s, "msgstr[")) {
      std::size_t close = s.find(']');
      if (close == std::string_view::npos) return badLine = line + 1, false;
      field = &skipped, rest = s.substr(close + 1);
    } else if (StartsWith(s, "msgstr")) {
      field = &entry.text, rest = s.substr(6), hasText = true;
    } else if (s[0] == '"' && field) {
      rest = s;
    } else {
      return badLine = line + 1, false;
    }
    if (!ReadQuoted(rest, *field)) return badLine = line + 1, false;
  }
  // No line follows the last entry to close it.
  finish();
  badLine = 0;
  return true;
}

std::vector<std::string> AvailableLanguages() {
  // The source language comes first and is offered even without a catalogue.
  std::vector<std::string> out{std::string(SourceLanguage)};
  for (std::size_t i = 0; i < EmbeddedCatalogueCount; ++i)
    if (std::find(out.begin(), out.end(), EmbeddedCatalogues[i].language) == out.end())
      out.emplace_back(EmbeddedCatalogues[i].language);
  return out;
}

bool LanguageAvailable(std::string_view code) {
  auto all = AvailableLanguages();
  return std::find(all.begin(), all.end(), code) != all.end();
}

// An unknown code returns false and leaves the language, its tables and the misses as they were.
bool SetLanguage(std::string_view code) {
  if (!LanguageAvailable(code)) return false;
  // Read when a text is first asked for: a command that shows none reads no catalogue.
  Current.reset();
  CurrentCode = code;
  Misses.clear();
  return true;
}

std::string_view CurrentLanguage() { return CurrentCode; }

namespace {

std::string LocaleLanguage(std::string_view locale) {
  // "ru_RU.UTF-8" gives "ru"; with no separator the whole name is kept.
  std::size_t cut = locale.find_first_of("_.@");
  return std::string(locale.substr(0, cut));
}

bool Set(const char* v) { return v && *v; }

}  // namespace

std::string LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                    const char* lang) {
  // The first variable that is set and not empty decides: LC_ALL, then LC_MESSAGES, then LANG.
  const char* locale = Set(lcAll)        ? lcAll
                       : Set(lcMessages) ? lcMessages
                       : Set(lang)       ? lang
                                         : nullptr;
  if (!locale) return std::string(SourceLanguage);
  std::string_view loc(locale);
  // The C locale is tested before LANGUAGE, so it keeps the source language whatever that list
  // says.
  if (loc == "C" || loc == "POSIX" || StartsWith(loc, "C.") || StartsWith(loc, "POSIX."))
    return std::string(SourceLanguage);
  if (Set(language)) {
    std::string_view list(language);
    // The first available language in the list wins and empty items are skipped: with ru available
    // and de not, "de_DE::ru" gives "ru".
    while (!list.empty()) {
      std::size_t colon = list.find(':');
      std::string code = LocaleLanguage(list.substr(0, colon));
      if (!code.empty() && LanguageAvailable(code)) return code;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  std::string code = LocaleLanguage(loc);
  return LanguageAvailable(code) ? code : std::string(SourceLanguage);
}

std::string LanguageFromEnvironment() {
  return LanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                 std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Switches the language at once. In the two-argument form i is left on the value, so the caller's
// own step passes over both. After a refused value, code holds it.
LanguageOption ReadLanguageOption(const std::vector<std::string>& args, std::size_t& i,
                                  std::string& code) {
  const std::string& a = args[i];
  if (a == "--lang") {
    if (i + 1 == args.size()) return LanguageOption::Unknown;
    code = args[++i];
  } else if (a.rfind("--lang=", 0) == 0)
    code = a.substr(7);
  else
    return LanguageOption::None;
  if (!SetLanguage(code)) return LanguageOption::Unknown;
  return LanguageOption::Set;
}

std::string LanguageList() {
  std::string list;
  for (const std::string& code : AvailableLanguages()) list += (list.empty() ? "" : ", ") + code;
  return list;
}

std::string_view Translate(std::string_view cp866Text) { return Lookup866({}, cp866Text); }

std::string_view TranslateIn(std::string_view context, std::string_view cp866Text) {
  return Lookup866(context, cp866Text);
}

std::string_view TranslateUtf8(std::string_view utf8Text) {
  // Leaves the CP866 table unmade, as the console does not need it.
  LoadCurrent(false);
  if (Current) {
    auto it = Current->utf8.find(utf8Text);
    if (it != Current->utf8.end()) return it->second;
  }
  Miss(utf8Text, HasCyrillic(utf8Text));
  return utf8Text;
}

const std::vector<std::string>& UntranslatedTexts() { return Misses; }

// Puts values in for %1 to %9, and %% gives one percent sign: "%1 of %2%%" with "3" and "10" gives
// "3 of 10%". Inserted values are not scanned again, so a % within them stays. Only one digit is
// read: %10 is the first value followed by 0.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      char d = pattern[i + 1];
      if (d == '%') {
        out += '%';
        ++i;
        continue;
      }
      // A number beyond the values given stays as written: %3 with two values fails 2 < 2, and its
      // characters are copied.
      if (d >= '1' && d <= '9' && static_cast<std::size_t>(d - '1') < values.size()) {
        out += *(values.begin() + (d - '1'));
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}
