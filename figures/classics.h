// The built-in collection of classic figures: what a new database folder is given on its
// first start, on every back end, and what the figure tool's add-classics stores.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "figures/store.h"
#include "platform/cp866.h"
#include "puzzle/bitmap.h"

struct ClassicFigure {
  std::string name;  // UTF-8, for messages
  CellBitmap cells;  // at the top-left corner of the board
};

// Rectangles and well-known shapes: for three pieces up to twelve, each with a covering
// (there is no well-known figure of two different pentominoes). In piece count order.
std::vector<ClassicFigure> ClassicFigures();

// The author the classics are stored under.
inline constexpr std::string_view ClassicAuthor = "Классика"_866;

// The classics as the editor would store them: solved, centred, by ClassicAuthor. False,
// with the figure's name, when one has no covering (which the tests rule out).
bool ClassicRecords(std::vector<FigureToStore>& records, std::string& why);

// The graded collection (figures/collection.txt: figures of 2 to 12 pieces, at least 20 of
// each count with the classics, each with its answer) as the editor would store them, by
// ClassicAuthor; appended to records. False, with the figure's line, when an answer does
// not fit its figure (which the tests rule out).
bool CollectionRecords(std::vector<FigureToStore>& records, std::string& why);

// Opens the database in dir (absolute) as the game's start-up opens it, files created or
// repaired, and stores the classics and the graded collection's figures it does not hold
// yet (a folder of an older version gets what is new; what it holds stays as it is). False when the
// database is in use by another copy, cannot be opened, or a figure could not be stored; start-up
// then opens the database as usual and reports what is wrong with it.
bool AddClassicFigures(const std::string& dir);

// A first start on any back end: a folder without any database file, or whose first start
// was cut short, is given the classics and the collection (AddClassicFigures), so that a
// newcomer finds the same figures in the window and in the page; a folder that holds a
// database is left as it is.
void CompleteFirstStart(const std::string& dir);
