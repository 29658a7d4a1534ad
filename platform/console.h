// Standard output in text mode; texts are CP866 and reach the terminal as UTF-8.
#pragma once

#include <string_view>

void ConsoleWrite(std::string_view cp866Text);
void ConsoleWriteLine(std::string_view cp866Text);

// Ends the program with exit code 0, the code of every path out of it, failures and the
// closed window included; what was written to standard output is flushed first.
[[noreturn]] void EndProgram();
