// The two image libraries: their sizes, their directories and every picture's size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/test_image_support.h"
#include "ui/image.h"

namespace {

struct Entry {
  const char* name;
  int width, height;
};

// Library B (ids 0..52) then library A (ids 53..59), in directory order.
const Entry Catalogue[60] = {
    {"SB00", 80, 16},      {"SB02", 80, 15},      {"SB0400", 80, 15},    {"SB0404", 80, 15},
    {"SB0600", 80, 15},    {"SB0604", 80, 15},    {"SB0606", 80, 15},    {"SB08", 80, 15},
    {"SB0A", 80, 15},      {"SB0C00", 80, 15},    {"SB0C04", 80, 15},    {"SB0E00", 80, 15},
    {"SB0E04", 80, 15},    {"SB1C", 80, 15},      {"SB1E", 80, 15},      {"SB1F", 80, 15},
    {"VIEW1", 114, 106},   {"VIEW2", 96, 110},    {"SIDES1", 114, 16},   {"SIDES2", 8, 110},
    {"BTNUP", 114, 37},    {"BTNUPP", 114, 37},   {"BTNDN", 114, 37},    {"BTNDNP", 114, 37},
    {"BTNLT", 32, 108},    {"BTNLTP", 32, 108},   {"BTNRT", 32, 108},    {"BTNRTP", 32, 108},
    {"SQR00", 20, 20},     {"SQR01", 20, 20},     {"SQR02", 20, 20},     {"SQR03", 20, 20},
    {"SQRHT00", 20, 20},   {"SQRHT01", 20, 20},   {"SQRHT02", 20, 20},   {"SQRHT03", 20, 20},
    {"SQREM00", 20, 20},   {"SQREM01", 20, 20},   {"SQREM02", 20, 20},   {"SQREM03", 20, 20},
    {"SQROUT00", 21, 21},  {"SQROUT01", 21, 21},  {"SQROUT02", 21, 21},  {"SQROUT03", 21, 21},
    {"SQREM", 5, 5},       {"SQRFL", 5, 5},       {"SQREMSM", 4, 4},     {"SQRFLSM", 4, 4},
    {"SHADOW", 114, 16},   {"BTNCLOSE", 19, 19},  {"DISPLAYT", 141, 18}, {"DISPLAYB", 141, 18},
    {"DISPLAYS", 141, 16}, {"MM01ICON", 527, 22}, {"MM02ICON", 527, 22}, {"MM03ICON", 527, 22},
    {"MM04ICON", 527, 22}, {"BACKGRND", 160, 96}, {"TITLE", 385, 49},    {"VERSION", 104, 49},
};

struct Library {
  const char* what;
  const uint8_t* bytes;
  uint32_t size;
  uint32_t expectedSize;
  int firstId, count;
};

const Library Libraries[] = {
    {"A", ImageLibraryA, ImageLibraryASize, 43015, 53, 7},
    {"B", ImageLibraryB, ImageLibraryBSize, 46568, 0, 53},
};

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

TEST(ImageLibrary, DirectoryNamesOffsetsAndSizesFollowTheCatalogue) {
  for (const Library& lib : Libraries) {
    SCOPED_TRACE(std::string("library ") + lib.what);
    EXPECT_EQ(lib.size, lib.expectedSize);
    // the first picture right after the directory, each next one right after the last,
    // and the last one ending where the library ends
    uint32_t expectedOffset = 10u * uint32_t(lib.count);
    for (int i = 0; i < lib.count; ++i) {
      const int id = lib.firstId + i;
      const Entry& want = Catalogue[id];
      const uint8_t* entry = lib.bytes + 10 * i;
      SCOPED_TRACE(want.name);
      char name[9] = {};
      std::memcpy(name, entry, 8);
      EXPECT_STREQ(name, want.name);
      for (size_t k = std::strlen(want.name); k < 8; ++k) EXPECT_EQ(entry[k], 0) << "padding " << k;
      ASSERT_EQ(Word(entry + 8), expectedOffset);
      const Image4* picture = lib.bytes + expectedOffset;
      EXPECT_EQ(ImagePointer(ImageId(id)), picture);
      EXPECT_EQ(ImageWidth(picture), want.width);
      EXPECT_EQ(ImageHeight(picture), want.height);
      expectedOffset += 4u + uint32_t(want.height * ((want.width + 1) / 2));
    }
    EXPECT_EQ(expectedOffset, lib.size);
  }
}

TEST(ImageLibrary, OddWidthsPadEveryRowWithAZeroNibble) {
  int oddPictures = 0;
  for (int id = 0; id < 60; ++id) {
    const Image4* picture = ImagePointer(ImageId(id));
    const int width = ImageWidth(picture), height = ImageHeight(picture);
    if (width % 2 == 0) continue;
    ++oddPictures;
    const int rowBytes = (width + 1) / 2;
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(picture[4 + y * rowBytes + rowBytes - 1] & 15, 0)
          << Catalogue[id].name << " row " << y;
  }
  EXPECT_GT(oddPictures, 0);
}

}  // namespace
