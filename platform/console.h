// Standard output in text mode; texts are CP866 and reach the terminal as UTF-8.
#pragma once

#include <string_view>

void ConsoleWrite(std::string_view cp866Text);
void ConsoleWriteLine(std::string_view cp866Text);
