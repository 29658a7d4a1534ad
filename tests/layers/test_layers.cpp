// Arrows point down only: every include of the source tree against the layer list of
// docs/design.md, which this test reads, so that the list and the code cannot part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers, highest first: each the start of the paths it holds.
struct Layers {
  std::vector<std::string> prefixes;

  // The layer of a path from the top of the tree: the longest prefix that starts it;
  // -1 for none.
  int Of(const std::string& path) const {
    int best = -1;
    size_t length = 0;
    for (size_t i = 0; i < prefixes.size(); ++i)
      if (path.rfind(prefixes[i], 0) == 0 && prefixes[i].size() > length)
        best = int(i), length = prefixes[i].size();
    return best;
  }
  // A file may include from its own layer and those below it.
  bool MayInclude(const std::string& file, const std::string& included) const {
    const int from = Of(file), to = Of(included);
    return from >= 0 && to >= 0 && to >= from;
  }
};

// The first code block after "## Layers": each line that does not start with a blank
// names a layer by its first word.
Layers ReadLayers(const std::string& designText) {
  Layers layers;
  std::istringstream in(designText);
  std::string line;
  while (std::getline(in, line) && line != "## Layers") {
  }
  while (std::getline(in, line) && line != "```") {
  }
  while (std::getline(in, line) && line != "```")
    if (!line.empty() && line[0] != ' ') layers.prefixes.push_back(line.substr(0, line.find(' ')));
  return layers;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const fs::path Source = KV_SOURCE_DIR;

const Layers& TheLayers() {
  static const Layers layers = ReadLayers(ReadText(Source / "docs/design.md"));
  return layers;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".c";
}

// The checker itself, on cases whose answer is known: an include that runs up is
// refused, one that runs down or stays within its layer is not.
TEST(Layers, TheListIsReadAndAnswersKnownCases) {
  const Layers& layers = TheLayers();
  ASSERT_GE(layers.prefixes.size(), 10u);
  EXPECT_EQ(layers.prefixes.front(), "tests/");
  EXPECT_EQ(layers.Of("puzzle/boarddraw.cpp"), layers.Of("puzzle/boarddraw.h"));
  EXPECT_NE(layers.Of("puzzle/boarddraw.cpp"), layers.Of("puzzle/board.cpp"));
  EXPECT_EQ(layers.Of("docs/design.md"), -1);
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  } cases[] = {
      {"shell/datafolder.cpp", "tools/figures/commands.h", false},
      {"shell/datafolder.cpp", "figures/classics.h", true},
      {"puzzle/board.cpp", "ui/image.h", false},
      {"puzzle/board.cpp", "platform/files.h", false},
      {"puzzle/board.cpp", "puzzle/pieces.h", true},
      {"puzzle/boarddraw.cpp", "ui/image.h", true},
      {"db/records.h", "puzzle/bitmap.h", true},
      {"db/figures.cpp", "figures/placing.h", false},
      {"figures/store.cpp", "db/figures.h", true},
      {"ui/boxes.cpp", "db/common.h", false},
      {"select/strip.cpp", "game/retry.h", false},
      {"game/compose.cpp", "figures/placing.h", true},
      {"platform/graph.cpp", "ui/palette.h", false},
      {"tools/figures/main.cpp", "shell/datafolder.h", true},
      {"tests/game/test_solve.cpp", "game/retry.h", true},
      {"tools/figures/main.cpp", "tests/support/files.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layers.MayInclude(c.file, c.included), c.allowed) << c.file << " -> " << c.included;
}

// The name of a line's #include "name" (spaces allowed around the '#'), or "" for any
// other line.
std::string QuotedInclude(const std::string& line) {
  const char* const space = " \t\r\f\v";
  size_t i = line.find_first_not_of(space);
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(space, i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(space, i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  const size_t end = line.find('"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

TEST(Layers, EveryIncludeRunsDown) {
  const Layers& layers = TheLayers();
  int files = 0;
  for (const fs::directory_entry& top : fs::directory_iterator(Source)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || !IsSource(e.path())) continue;
      const std::string file = fs::relative(e.path(), Source).generic_string();
      ++files;
      EXPECT_GE(layers.Of(file), 0) << file << " is in no layer of docs/design.md";
      std::istringstream in(ReadText(e.path()));
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string included = QuotedInclude(line);
        if (included.empty()) continue;
        // Includes beside the file (no folder) and those of other trees are not the
        // layers' business.
        if (included.find('/') == std::string::npos || layers.Of(included) < 0) continue;
        EXPECT_TRUE(layers.MayInclude(file, included))
            << file << ":" << number << " includes " << included << " from a layer above its own";
      }
    }
  }
  EXPECT_GT(files, 200);
}

}  // namespace
