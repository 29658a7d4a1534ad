// WM_NAME as compound text: what tools that know only WM_NAME decode.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/window_name.h"

namespace {

TEST(WindowName, Utf8BecomesCompoundText) {
  const std::string cyr = "\x1b\x2d\x4c", latin = "\x1b\x2d\x41";
  struct Case {
    const char* utf8;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"Kvadrello 1.0", "Kvadrello 1.0"},
      // ISO 8859-5 in the right half: К = BA, в = D2 ... о = DE
      {"Квадрелло", cyr + "\xba\xd2\xd0\xd4\xe0\xd5\xdb\xdb\xde"},
      // ASCII needs no designation of its own; Ё ё and № have their places
      {"Ёж ё №1", cyr + "\xa1\xd6 \xf1 \xf0" + "1"},
      // Latin-1 after Cyrillic designates Latin-1 again
      {"é Я é", "\xe9 " + cyr + "\xcf " + latin + "\xe9"},
  };
  for (const Case& c : cases) {
    std::string text = "junk";
    EXPECT_TRUE(Utf8ToCompoundText(c.utf8, text)) << c.utf8;
    EXPECT_EQ(text, c.expected) << c.utf8;
  }
}

TEST(WindowName, RefusesWhatNeitherHalfHoldsAndBrokenUtf8) {
  for (const char* bad : {"漢字", "Ѐ", "a\x01", "\xd0", "\xc0\xaf", "\xed\xa0\x80", "\xff"}) {
    std::string text = "junk";
    EXPECT_FALSE(Utf8ToCompoundText(bad, text)) << bad;
    EXPECT_EQ(text, "");
  }
}

}  // namespace
