// The image libraries: their sizes, their directories and every picture's size, and the
// English pictures that stand in for the pictures with words in them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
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

// 64-bit FNV-1a.
uint64_t Fingerprint(const uint8_t* bytes, uint32_t size) {
  uint64_t h = 0xcbf29ce484222325u;
  for (uint32_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3u;
  return h;
}

// The two libraries are the program's pictures as the screens were designed around them;
// the English pictures live apart, so drawing them changes not a byte here. (A deliberate
// redraw of a picture changes these prints.)
TEST(ImageLibrary, TheTwoLibrariesKeepTheirBytes) {
  EXPECT_EQ(ImageLibraryASize, 43015u);
  EXPECT_EQ(ImageLibraryBSize, 46568u);
  EXPECT_EQ(Fingerprint(ImageLibraryA, ImageLibraryASize), 0x5ff3d0879b53b9e7u);
  EXPECT_EQ(Fingerprint(ImageLibraryB, ImageLibraryBSize), 0x0f185b8fa4be9094u);
}

const ImageId Worded[] = {MM01ICON, MM02ICON, MM03ICON, MM04ICON, TITLE, VERSION};

// The English library: the names of the pictures it stands for, in id order, each picture
// right after the last, the size of its Russian one and not a copy of it.
TEST(ImageLibrary, EnglishPicturesStandForTheWordedOnesAtTheirSizes) {
  const uint32_t directory = Word(ImageLibraryEn + 8);
  ASSERT_EQ(directory % 10, 0u);
  ASSERT_EQ(directory / 10, std::size(Worded));
  uint32_t expectedOffset = directory;
  for (size_t i = 0; i < std::size(Worded); ++i) {
    const ImageId id = Worded[i];
    const Entry& want = Catalogue[id];
    SCOPED_TRACE(want.name);
    const uint8_t* entry = ImageLibraryEn + 10 * i;
    char name[9] = {};
    std::memcpy(name, entry, 8);
    EXPECT_STREQ(name, want.name);
    for (size_t k = std::strlen(want.name); k < 8; ++k) EXPECT_EQ(entry[k], 0) << "padding " << k;
    ASSERT_EQ(Word(entry + 8), expectedOffset);
    const Image4* english = ImageLibraryEn + expectedOffset;
    const Image4* russian = ImagePointer(id);
    ASSERT_EQ(ImageWidth(english), ImageWidth(russian));
    ASSERT_EQ(ImageHeight(english), ImageHeight(russian));
    const uint32_t bytes = 4u + uint32_t(want.height * ((want.width + 1) / 2));
    EXPECT_NE(std::memcmp(english, russian, bytes), 0);
    expectedOffset += bytes;
  }
  EXPECT_EQ(expectedOffset, ImageLibraryEnSize);
}

TEST(ImageLibrary, EveryLanguageButRussianShowsTheEnglishPictures) {
  const std::set<ImageId> worded(std::begin(Worded), std::end(Worded));
  for (int id = 0; id < 60; ++id) {
    SCOPED_TRACE(Catalogue[id].name);
    const ImageId image = ImageId(id);
    EXPECT_EQ(ImageInLanguage(image, "ru"), ImagePointer(image));
    for (const char* language : {"en", "de", ""}) {
      const Image4* shown = ImageInLanguage(image, language);
      if (!worded.count(image)) {
        EXPECT_EQ(shown, ImagePointer(image)) << language;
        continue;
      }
      EXPECT_GE(shown, ImageLibraryEn + 10 * std::size(Worded)) << language;
      EXPECT_LT(shown, ImageLibraryEn + ImageLibraryEnSize) << language;
    }
  }
  EXPECT_EQ(ImageInLanguage(TITLE, "en"), ImageInLanguage(TITLE, "de"));
  EXPECT_NE(ImageInLanguage(MM01ICON, "en"), ImageInLanguage(MM02ICON, "en"));
}

}  // namespace
