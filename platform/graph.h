// The graphics driver: classic BGI semantics over the 640 x 480 x 16 screen of
// platform/video. Coordinates are relative to the viewport; its corners are inclusive,
// as are the corners of Bar, Rectangle and Line. Drawing is clipped to the viewport when
// it asks for clipping, and always to the screen.
#pragma once

#include <cstdint>

inline constexpr int VGA = 9;    // driver number
inline constexpr int VGAHi = 2;  // 640 x 480 x 16
inline constexpr int grNotDetected = -2;

// driver is set negative when no display can be opened.
void InitGraph(int& driver, int& mode, const char* driverPath);
void CloseGraph();

void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
void GetViewSettings(int& x1, int& y1, int& x2, int& y2, bool& clip);
void ClearViewPort();  // fills the viewport with colour 0, as BGI does
int GetMaxX();         // 639
int GetMaxY();         // 479

void SetColor(int colour);
int GetColor();

inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;
void SetFillStyle(int pattern, int colour);  // only solid and empty fills are used
void GetFillSettings(int& pattern, int& colour);

inline constexpr int CopyPut = 0;
inline constexpr int XorPut = 1;
void SetWriteMode(int mode);  // for Line and Rectangle

void Bar(int x1, int y1, int x2, int y2);        // fill colour, ignores the write mode
void Rectangle(int x1, int y1, int x2, int y2);  // current colour and write mode
void Line(int x1, int y1, int x2, int y2);       // current colour and write mode
void PutPixel(int x, int y, int colour);         // copy, ignores the write mode
int GetPixel(int x, int y);

// Saved screen blocks: 16-bit width, 16-bit height (little-endian), then the rows with
// two pixels per byte, left pixel in the high nibble (the Image4 layout). Parts of the
// block that lie off the screen are saved as 0 and never put back.
uint32_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
inline constexpr int OrPut = 2;
inline constexpr int AndPut = 3;
inline constexpr int NotPut = 4;
void PutImage(int x, int y, const void* buffer, int op);  // op: CopyPut, XorPut, ...

// Palette register (0..15) -> DAC register, and DAC register (0..255) <- 6-bit RGB.
void SetPalette(int colour, int value);
void SetRGBPalette(int dacRegister, int red, int green, int blue);
