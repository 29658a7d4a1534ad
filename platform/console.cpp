/*
 * Sends CP866 text to standard output as UTF-8, flushing after each write.
 */
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp866.h"

void ConsoleWrite(std::string_view cp866Text) {
  std::string utf8 = Cp866ToUtf8(cp866Text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

void ConsoleWriteLine(std::string_view cp866Text) {
  ConsoleWrite(cp866Text);
  ConsoleWrite("\n");
}

void EndProgram() {
  std::fflush(stdout);
  // std::exit runs static destructors but not those of the callers' locals.
  std::exit(0);
}
