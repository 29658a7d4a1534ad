// The toolkit's state as the program finds it before anything has run: its own colour
// scheme and font. This program calls nothing else first.
#include <gtest/gtest.h>

#include "ui/palette.h"
#include "ui/text.h"

namespace {

TEST(ToolkitStart, DefaultSchemeAndFontBeforeAnyCall) {
  for (int i = 1; i <= 23; ++i)
    EXPECT_EQ(GetColourSlot(uint8_t(i)), DefaultColourScheme[i]) << "slot " << i;
  EXPECT_EQ(GetColourSlot(2), 0);
  EXPECT_EQ(CurrentFont, DefaultFont8x14);
  EXPECT_EQ(GlyphHeight, 14);
}

}  // namespace
