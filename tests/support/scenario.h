// Helpers for scenario tests: temporary game folders, running the headless runner on a
// script, and reading back the PNG screenshots it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"  // TempDir, ReadFileBytes, WriteFileBytes

struct RunResult {
  int status = -1;     // the runner's exit status
  std::string output;  // what it printed on standard output (UTF-8)
  // The marked texts the program asked for and found no translation of, as the runner
  // named them on standard error at its end (UTF-8, in the order first asked).
  std::vector<std::string> untranslated;
  std::string errors;  // the rest of its standard error (RunScenario passes it on too)
};

// Runs a shell command, giving its standard output and exit status.
RunResult RunCommand(const std::string& command);

// The language the scenario tests run the program in: KV_SCENARIO_LANG, the texts as
// written ("ru") when it is unset or empty. The test list runs the suites that look at
// screens once as written and once more in English.
std::string ScenarioLanguage();
inline bool ScenarioInRussian() { return ScenarioLanguage() == "ru"; }

// Runs `kvadrello-headless [--lang L] DIR SCRIPT` with the script text written to a file in
// dir, L the scenario language. Standard error is passed on, all but the runner's list of
// untranslated texts, which goes into the result; inside a test every text of that list is
// a failure.
RunResult RunScenario(const std::string& dir, const std::string& script);
// The same with the language given (empty: no --lang at all).
RunResult RunScenarioIn(const std::string& language, const std::string& dir,
                        const std::string& script);

// RunScenarioIn with another build of the runner, its untranslated texts only said.
RunResult RunRunner(const std::string& runner, const std::string& language, const std::string& dir,
                    const std::string& script);

// The runner's list of untranslated texts, read from its standard error; the rest of it
// is left in rest.
std::vector<std::string> UntranslatedNamed(const std::string& errors, std::string& rest);

// Where a screenshot is kept for the documentation: KV_DOCS_DIR/NAME in Russian,
// KV_DOCS_DIR/LANG/NAME in another language (the folder made); empty when KV_DOCS_DIR is
// not set.
std::string DocsPath(const std::string& name);
// Copies the screenshot to DocsPath(name) when there is one.
void KeepForDocs(const std::string& shot, const std::string& name);

// A screenshot read back: width * height pixels 0xRRGGBB. Reads the PNGs this program
// writes (stored deflate blocks, no filter).
struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool ReadScreenshot(const std::string& path, Screenshot& shot);
