// The program's 60 pictures, drawn from code.
#pragma once

#include <vector>

#include "tools/pictures/canvas.h"

struct PictureSize {
  const char* name;
  int width, height;
};

// Names and sizes in id order: ids 0..52 form library B, 53..59 library A.
inline constexpr int PictureCount = 60;
inline constexpr int FirstOfLibraryA = 53;
extern const PictureSize PictureSizes[PictureCount];

// All pictures in id order, each with the name and size of its catalogue entry.
std::vector<Picture> DrawAllPictures();

// The pictures with words in them (the menu captions, the title, the version panel) drawn
// again in English, for the English library: each with the name and size of the picture
// it stands for, in id order.
std::vector<Picture> DrawEnglishPictures();

// Colours of the program's palette, by the role the pictures give them.
enum : uint8_t {
  Black = 0,
  DarkGrey = 1,
  Grey = 2,
  White = 3,
  Blue0 = 4,  // blue ramp, darkest
  Blue1 = 5,
  Blue2 = 6,
  Blue3 = 7,  // blue ramp, lightest
  Red0 = 8,
  Red1 = 9,
  Red2 = 10,
  Red3 = 11,
  Green0 = 12,
  Green1 = 13,
  Green2 = 14,
  Yellow = 15,
  Clear = 15,       // the key colour of pictures drawn with key 15
  GridDot = White,  // the board's grid dots, as the game screen draws them
};
