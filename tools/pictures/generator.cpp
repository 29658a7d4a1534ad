// Draws the program's pictures and writes them out:
//   kv_pictures_gen --cpp FILE       the libraries as C++ source for kv_data
//   kv_pictures_gen --sheet FILE     the contact sheet (PNG), the English pictures last
//   kv_pictures_gen --each DIR N     every picture alone, enlarged N times (PNG)
//   kv_pictures_gen --icons DIR      the icon in every size, DIR/kvadrello-SIZE.png
//   kv_pictures_gen --web-icons DIR  the same in the web page's sizes
//   kv_pictures_gen --icon-cpp FILE  the window's icon as C++ source for the SDL back end
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tools/pictures/art.h"
#include "tools/pictures/icon.h"
#include "tools/pictures/pack.h"
#include "tools/pictures/sheet.h"

namespace {

constexpr size_t LibraryASize = 43015, LibraryBSize = 46568;

bool CheckSizes(const std::vector<Picture>& pictures) {
  bool ok = pictures.size() == PictureCount;
  for (size_t i = 0; ok && i < pictures.size(); ++i) {
    const PictureSize& want = PictureSizes[i];
    const Picture& p = pictures[i];
    if (p.name != want.name || p.width != want.width || p.height != want.height) {
      std::fprintf(stderr, "picture %zu is %s %dx%d, wanted %s %dx%d\n", i, p.name.c_str(), p.width,
                   p.height, want.name, want.width, want.height);
      ok = false;
    }
    for (uint8_t c : p.pixels)
      if (c > 15) {
        std::fprintf(stderr, "picture %s has colour %d\n", p.name.c_str(), c);
        ok = false;
        break;
      }
  }
  return ok;
}

// Every English picture stands for a picture of the same name and size, and they come in
// id order.
bool CheckEnglish(const std::vector<Picture>& english) {
  int last = -1;
  for (const Picture& p : english) {
    int id = 0;
    while (id < PictureCount && p.name != PictureSizes[id].name) ++id;
    if (id == PictureCount || id <= last || p.width != PictureSizes[id].width ||
        p.height != PictureSizes[id].height) {
      std::fprintf(stderr, "English picture %s %dx%d stands for no picture\n", p.name.c_str(),
                   p.width, p.height);
      return false;
    }
    last = id;
  }
  return !english.empty();
}

// The contact sheet's label of an English picture: the id it stands for, and EN.
std::string EnglishNumber(const std::string& name) {
  int id = 0;
  while (id < PictureCount && name != PictureSizes[id].name) ++id;
  return std::to_string(id) + " EN";
}

void WriteArray(FILE* f, const char* name, const std::vector<uint8_t>& bytes) {
  std::fprintf(f, "alignas(4) const uint8_t %s[%zu] = {", name, bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(f, "%s0x%02x,", i % 20 == 0 ? "\n" : "", bytes[i]);
  std::fprintf(f, "\n};\nconst uint32_t %sSize = %zu;\n\n", name, bytes.size());
}

bool WriteSource(const std::string& path, const std::vector<uint8_t>& a,
                 const std::vector<uint8_t>& b, const std::vector<uint8_t>& english) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// The image libraries, written by tools/pictures. Do not edit.\n");
  std::fprintf(f, "#include \"data/pictures.h\"\n\n");
  WriteArray(f, "ImageLibraryA", a);
  WriteArray(f, "ImageLibraryB", b);
  WriteArray(f, "ImageLibraryEn", english);
  const bool ok = std::fclose(f) == 0;
  return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

template <size_t N>
bool WriteIcons(const std::string& dir, const int (&sizes)[N]) {
  for (int size : sizes) {
    const std::vector<uint32_t> argb = IconArgb(DrawIcon(size), PicturePalette);
    const std::string path = dir + "/kvadrello-" + std::to_string(size) + ".png";
    const std::string temp = path + ".tmp";
    if (!WritePngWithAlpha(temp, size, size, argb.data()) ||
        std::rename(temp.c_str(), path.c_str()) != 0)
      return false;
  }
  return true;
}

// 0xAARRGGBB words, row after row, as SDL_CreateRGBSurfaceFrom takes them with the
// ARGB8888 masks.
bool WriteIconSource(const std::string& path) {
  const std::vector<uint32_t> argb = IconArgb(DrawIcon(WindowIconSize), PicturePalette);
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "// The window's icon, written by tools/pictures. Do not edit.\n");
  std::fprintf(f, "#include \"platform/sdl/window_icon.h\"\n\n");
  std::fprintf(f, "const int WindowIconSize = %d;\n", WindowIconSize);
  std::fprintf(f, "const uint32_t WindowIconPixels[%zu] = {", argb.size());
  for (size_t i = 0; i < argb.size(); ++i)
    std::fprintf(f, "%s0x%08x,", i % 8 == 0 ? "\n" : "", argb[i]);
  std::fprintf(f, "\n};\n");
  const bool ok = std::fclose(f) == 0;
  return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

bool WriteSheet(const std::string& path, const Sheet& s) {
  return WritePng(path, s.width, s.height, s.pixels.data());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Picture> pictures = DrawAllPictures();
  if (!CheckSizes(pictures)) return 1;
  const std::vector<Picture> partA(pictures.begin() + FirstOfLibraryA, pictures.end());
  const std::vector<Picture> partB(pictures.begin(), pictures.begin() + FirstOfLibraryA);
  const std::vector<uint8_t> a = PackLibrary(partA), b = PackLibrary(partB);
  if (a.size() != LibraryASize || b.size() != LibraryBSize) {
    std::fprintf(stderr, "libraries are %zu and %zu bytes\n", a.size(), b.size());
    return 1;
  }
  const std::vector<Picture> english = DrawEnglishPictures();
  if (!CheckEnglish(english)) return 1;
  const std::vector<uint8_t> en = PackLibrary(english);
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    bool ok = true;
    if (option == "--cpp" && i + 1 < argc) {
      ok = WriteSource(argv[++i], a, b, en);
    } else if (option == "--sheet" && i + 1 < argc) {
      std::vector<Picture> all = pictures;
      std::vector<std::string> numbers;
      for (size_t id = 0; id < pictures.size(); ++id) numbers.push_back(std::to_string(id));
      for (const Picture& p : english) {
        all.push_back(p);
        numbers.push_back(EnglishNumber(p.name));
      }
      ok = WriteSheet(argv[++i], ContactSheet(all, PicturePalette, numbers));
    } else if (option == "--icons" && i + 1 < argc) {
      ok = WriteIcons(argv[++i], IconSizes);
    } else if (option == "--web-icons" && i + 1 < argc) {
      ok = WriteIcons(argv[++i], WebIconSizes);
    } else if (option == "--icon-cpp" && i + 1 < argc) {
      ok = WriteIconSource(argv[++i]);
    } else if (option == "--each" && i + 2 < argc) {
      const std::string dir = argv[++i];
      const int scale = std::atoi(argv[++i]);
      for (const Picture& p : pictures)
        ok = ok && WriteSheet(dir + "/" + p.name + ".png",
                              Enlarged(p, scale > 0 ? scale : 1, PicturePalette));
      for (const Picture& p : english)
        ok = ok && WriteSheet(dir + "/" + p.name + "-en.png",
                              Enlarged(p, scale > 0 ? scale : 1, PicturePalette));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--cpp FILE] [--sheet FILE] [--each DIR SCALE] [--icons DIR]"
                   " [--web-icons DIR] [--icon-cpp FILE]\n",
                   argv[0]);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
