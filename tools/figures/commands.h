// kvadrello-figures DIR COMMAND ...: the figure tool beside the game, working on the game's
// database files through the game's own database and puzzle code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the tool on its arguments (the program name left out), writing results to out and
// messages to err. Exit status: 0 done; 1 problems found, figures refused or a database
// operation failed; 2 a usage error or an input that could not be read.
int FiguresMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The language of the messages is the one set (SetLanguage) before: the locale's, or the
// one --lang CODE (or --lang=CODE) anywhere among the arguments names, which this takes out
// of them. False, said on err, when --lang names no language the tool speaks.
bool TakeLanguageOption(std::vector<std::string>& args, std::ostream& err);

bool IsFiguresCommand(const std::string& name);
bool FiguresCommandWrites(const std::string& name);  // import, add-classics
