// The window's name for tools that read only WM_NAME. SDL writes the UTF-8 title there
// typed as STRING (Latin-1), which such tools show as mojibake; the X convention for text
// beyond Latin-1 is compound text.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

// UTF-8 as COMPOUND_TEXT: ASCII as it is, Latin-1 and Cyrillic (ISO 8859-1 and 8859-5
// right halves) after their designation sequences. False, with text left empty, when the
// text has a character neither half holds or is not valid UTF-8.
bool Utf8ToCompoundText(std::string_view utf8, std::string& text);

// Sets WM_NAME of the window to its title as compound text when the window is an X11
// one; elsewhere it does nothing.
void SetLegacyWindowName(SDL_Window* window, const char* utf8Title);
