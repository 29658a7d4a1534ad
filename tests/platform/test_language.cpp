// Reading .po files, choosing the language as gettext does, filling in patterns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/language.h"

namespace {

// One catalogue holds each form the parser must cope with, and the checks follow it in file order.
// The literal is raw, so escapes such as \n and \x03 reach ParseCatalogue as a backslash and a
// letter, and decoding them is the parser's work.
TEST(LanguageTest, ReadsPoFilesAsGettextWritesThem) {
  const char* po = R"po(# A translator's comment.
msgid ""
msgstr ""
"Language: en\n"

#. fit: 12
#: ui/boxes.cpp
msgid "Внимание"
msgstr "Attention"

#, fuzzy
msgid "Подтвердите"
msgstr "Confirm"

msgctxt "button"
msgid "Назад"
msgstr "Back"

msgid ""
"\n"
"\x03Повтор\n"
"\n"
msgstr ""
"\n"
"\003Retry\n"
"\n"

msgid "Tab\t\"quoted\" \\ slash"
msgstr ""

msgid "one figure"
msgid_plural "%1 figures"
msgstr[0] "одна фигура"
msgstr[1] "%1 фигуры"

#~ msgid "gone"
#~ msgstr "ушло"
)po";
  std::vector<CatalogueEntry> entries;
  int bad = -1;
  ASSERT_TRUE(ParseCatalogue(po, entries, bad)) << bad;
  // Six, because neither the header with its empty msgid nor the obsolete #~ pair becomes an
  // entry; a change that kept either would shift or lengthen the list.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].source, "Внимание");
  EXPECT_EQ(entries[0].text, "Attention");
  // Only the "#." comment becomes a note: the "#:" reference and the translator's plain "#"
  // comment are left out.
  EXPECT_EQ(entries[0].notes, std::vector<std::string>{"fit: 12"});
  EXPECT_FALSE(entries[0].fuzzy);
  // A fuzzy entry is still returned, only flagged, so its user has to decide whether the text may
  // be shown.
  EXPECT_TRUE(entries[1].fuzzy);
  EXPECT_EQ(entries[2].context, "button");
  EXPECT_EQ(entries[2].source, "Назад");
  // The four quoted pieces are joined with nothing between them: an empty one, "\n",
  // "\x03Повтор\n" and "\n". The translation spells the same byte in octal, as \003.
  EXPECT_EQ(entries[3].source, "\n\x03Повтор\n\n");
  EXPECT_EQ(entries[3].text, "\n\x03Retry\n\n");
  EXPECT_EQ(entries[4].source, "Tab\t\"quoted\" \\ slash");
  // An empty msgstr keeps its entry, with empty text.
  EXPECT_EQ(entries[4].text, "");
  EXPECT_EQ(entries[5].source, "one figure");
  // Of a plural entry, msgid is the source and msgstr[0] the text.
  EXPECT_EQ(entries[5].text, "одна фигура");
}

TEST(LanguageTest, NamesTheFirstLineItCannotRead) {
  struct Case {
    const char* po;
    int line;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b\nmsgid \"c\"\n", 2},     // an unclosed string
      {"msgid \"a\"\nmsgstr \"b\"\ngarbage\n", 3},       // not a keyword
      {"\"continued\"\nmsgid \"a\"\nmsgstr \"\"\n", 1},  // a continuation of nothing
      {"msgid \"a\\q\"\nmsgstr \"\"\n", 1},              // an unknown escape
  };
  for (const Case& c : cases) {
    std::vector<CatalogueEntry> entries;
    // No case expects 0, so a parser that fails without setting the line is caught.
    int bad = 0;
    EXPECT_FALSE(ParseCatalogue(c.po, entries, bad)) << c.po;
    EXPECT_EQ(bad, c.line) << c.po;
  }
}

// The values are passed in as arguments, nullptr standing for an unset variable, so the result
// doesn't depend on the machine's own locale.
TEST(LanguageTest, ChoosesAsGettextFromTheEnvironment) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    const char* chosen;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "ru"},  // no locale at all
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "ru"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "ru"},  // a language there is none of
      {nullptr, nullptr, nullptr, "en", "en"},
      {nullptr, nullptr, nullptr, "en_GB@euro", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "ru"},
      {nullptr, "", "", "en_US.UTF-8", "en"},                  // empty counts as unset
      {nullptr, "ru_RU.UTF-8", nullptr, "en_US.UTF-8", "ru"},  // LC_ALL first
      {nullptr, nullptr, "en_US.UTF-8", "ru_RU.UTF-8", "en"},  // then LC_MESSAGES
      {"de:en:ru", nullptr, nullptr, "ru_RU.UTF-8", "en"},     // LANGUAGE's first we have
      {"en", nullptr, nullptr, "C", "ru"},                     // LANGUAGE is ignored under C
      {"en", nullptr, nullptr, nullptr, "ru"},                 // and without a locale
      {"de", nullptr, nullptr, "en_US.UTF-8", "en"},           // nothing of LANGUAGE: the locale
  };
  for (const Case& c : cases)
    EXPECT_EQ(LanguageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.chosen)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

// The steps share one process-wide language and one list of untranslated texts, so their order
// matters.
TEST(LanguageTest, SwitchesAndFallsBackToTheTextAsWritten) {
  EXPECT_FALSE(SetLanguage("xx"));
  ASSERT_TRUE(SetLanguage("en"));
  EXPECT_EQ(CurrentLanguage(), "en");
  // A text no catalogue knows is shown as written, and said to be untranslated.
  EXPECT_EQ(T_("Нет такого текста"), "Нет такого текста"_866);
  // Asserted, not just expected, since back() on an empty list is undefined.
  ASSERT_FALSE(UntranslatedTexts().empty());
  EXPECT_EQ(UntranslatedTexts().back(), "Нет такого текста");
  // An English text needs nothing in English.
  EXPECT_EQ(std::string(Tu_("no such text")), "no such text");
  // The last entry is still the Russian text, so the English look-up added nothing after it.
  EXPECT_EQ(UntranslatedTexts().back(), "Нет такого текста");
  ASSERT_TRUE(SetLanguage("ru"));
  // The text recorded under English is gone after the switch, and looking it up again in Russian
  // records nothing.
  EXPECT_TRUE(UntranslatedTexts().empty());
  EXPECT_EQ(T_("Нет такого текста"), "Нет такого текста"_866);
  EXPECT_TRUE(UntranslatedTexts().empty());
}

// The index comes back on the last argument used: 1 when the code is a separate word, otherwise
// unchanged. "--language" merely begins like the option and is not taken for it.
TEST(LanguageTest, ReadsTheLanguageOption) {
  struct Case {
    std::vector<std::string> args;
    LanguageOption option;
    std::size_t last;
  } cases[] = {
      {{"--lang", "en", "x"}, LanguageOption::Set, 1}, {{"--lang=ru"}, LanguageOption::Set, 0},
      {{"--lang"}, LanguageOption::Unknown, 0},        {{"--lang=xx"}, LanguageOption::Unknown, 0},
      {{"--lang="}, LanguageOption::Unknown, 0},       {{"--language"}, LanguageOption::None, 0},
  };
  for (const Case& c : cases) {
    std::size_t i = 0;
    std::string code;
    EXPECT_EQ(ReadLanguageOption(c.args, i, code), c.option) << c.args[0];
    EXPECT_EQ(i, c.last) << c.args[0];
  }
  // The language outlives the test, so it is put back to Russian for whatever runs next.
  SetLanguage("ru");
}

TEST(LanguageTest, FillsInPatternsInTheTranslationsOrder) {
  EXPECT_EQ(FillIn("решено %1 из %2", {"3", "30"}), "решено 3 из 30");
  // The number picks the value, not its place in the pattern: %2 takes "3" and %1 takes "30".
  EXPECT_EQ(FillIn("%2 of %1 solved", {"30", "3"}), "3 of 30 solved");
  EXPECT_EQ(FillIn("100%% %1 %3", {"a"}), "100% a %3");  // a missing value stays as written
  // A lone percent sign at the end has no digit to read and is kept.
  EXPECT_EQ(FillIn("%", {}), "%");
}

}  // namespace
