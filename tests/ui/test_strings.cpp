// Fixed-width text helpers: padding never cuts, numbers round and align right.
#include <gtest/gtest.h>

#include <string>

#include "ui/strings.h"

namespace {

// Checks the padding, repeating and number helpers against a table of literal results. Each row
// calls its helper while the table is being built, so all results exist before the loop compares
// the first one. The label in a row serves only to name it when it fails.
struct Case {
  const char* what;
  std::string got;
  std::string expected;
};

TEST(StringHelpers, Examples) {
  // Width is a minimum: 125 in width 2 stays three characters, and 999.96 with one decimal grows
  // to \"1000.0\". The values 2.5, 0.25 and 0.125 are exact in binary, so they are true halves and
  // must move away from zero, where rounding to even would give 2, 0.2 and 0.12. A result that
  // rounds to zero loses its minus sign: -0.4 in width 2 is a blank and a 0.
  const Case cases[] = {
      {"PadLeft short", PadLeft("7", 3), "  7"},
      {"PadLeft longer than width", PadLeft("1234", 3), "1234"},
      {"PadLeft exact", PadLeft("abc", 3), "abc"},
      {"PadLeft CP866 bytes count one each", PadLeft("\x8F\xA5", 4), "  \x8F\xA5"},
      {"PadRight empty", PadRight("", 2), "  "},
      {"PadRight short", PadRight("ab", 5), "ab   "},
      {"PadRight longer than width", PadRight("abcdef", 2), "abcdef"},
      {"PadRight width 0", PadRight("x", 0), "x"},
      {"StringOfChar none", StringOfChar('*', 0), ""},
      {"StringOfChar some", StringOfChar('*', 6), "******"},
      {"StringOfChar 255", StringOfChar('\xDB', 255), std::string(255, '\xDB')},
      {"NumberToText pads", NumberToText(5, 2, 0), " 5"},
      {"NumberToText never cuts", NumberToText(125, 2, 0), "125"},
      {"NumberToText zero", NumberToText(0, 1, 0), "0"},
      {"NumberToText width 0", NumberToText(42, 0, 0), "42"},
      {"NumberToText minutes", NumberToText(59, 2, 0), "59"},
      {"NumberToText negative", NumberToText(-12, 4, 0), " -12"},
      {"NumberToText negative too wide", NumberToText(-12, 1, 0), "-12"},
      {"NumberToText decimals", NumberToText(3.14159, 6, 2), "  3.14"},
      {"NumberToText decimals pad zeros", NumberToText(2, 1, 3), "2.000"},
      {"NumberToText below one", NumberToText(0.25, 1, 1), "0.3"},
      {"NumberToText half rounds away from zero", NumberToText(2.5, 1, 0), "3"},
      {"NumberToText negative half", NumberToText(-2.5, 1, 0), "-3"},
      {"NumberToText half at a decimal", NumberToText(0.125, 1, 2), "0.13"},
      {"NumberToText below half", NumberToText(2.4999, 1, 0), "2"},
      {"NumberToText carry into a new digit", NumberToText(999.96, 1, 1), "1000.0"},
      {"NumberToText negative rounding to zero", NumberToText(-0.4, 2, 0), " 0"},
      {"NumberToText large whole", NumberToText(1234567890.0, 1, 0), "1234567890"},
      // Rounding works on the value the double really holds.
      {"NumberToText 0.005 is a little above", NumberToText(0.005, 1, 2), "0.01"},
      {"NumberToText 1.005 is a little below", NumberToText(1.005, 1, 2), "1.00"},
      {"NumberToText tiny", NumberToText(1e-300, 1, 2), "0.00"},
  };
  // EXPECT_EQ does not stop the loop, so one run shows every failing row.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
