/*
 * Drives the headless runner through the shell and turns what it leaves behind into values a test
 * can check. RunScenario picks the language, RunScenarioIn turns untranslated texts into test
 * failures, RunRunner lays out the script and the error file, and RunCommand runs the line and
 * gathers output and status. Pictures the script saved are read back into pixels by
 * ReadScreenshot, or copied out by KeepForDocs when a docs folder is set in the environment.
 */
#include "tests/support/scenario.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef KV_HEADLESS_RUNNER
#error "KV_HEADLESS_RUNNER must name the headless runner"
#endif

RunResult RunCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int status = pclose(pipe);
  // A death by signal is reported the way shells do it: SIGKILL, 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string ScenarioLanguage() {
  const char* lang = std::getenv("KV_SCENARIO_LANG");
  return lang && *lang ? lang : "ru";
}

// Splits at the first line that starts with the mark. With M for the mark, "oops\nM" "a\nb\nM"
// "c\n" leaves "oops\n" in rest and gives the texts "a\nb" and "c".
std::vector<std::string> UntranslatedNamed(const std::string& errors, std::string& rest) {
  // Named one a line at the very end; a text of several lines goes on over them.
  static const std::string mark = "kvadrello-headless: untranslated: ";
  std::vector<std::string> texts;
  size_t at = 0;
  if (errors.rfind(mark, 0) != 0) {
    at = errors.find("\n" + mark);
    if (at == std::string::npos) {
      rest = errors;
      return texts;
    }
    ++at;  // the list starts after that line end
  }
  rest = errors.substr(0, at);
  std::string list = errors.substr(at);
  // Only the final line end goes; those inside a text belong to it.
  if (!list.empty() && list.back() == '\n') list.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t next = list.find("\n" + mark, start);
    texts.push_back(list.substr(start + mark.size(), next == std::string::npos
                                                         ? std::string::npos
                                                         : next - start - mark.size()));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  return texts;
}

namespace {
// Control characters (the centring mark, line ends) as C escapes, as they stand in the code.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      // Bytes from 0x20 up pass unchanged. The cast matters where char is signed: letters above
      // 0x7F would otherwise be negative and be escaped too.
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

RunResult RunRunner(const std::string& runner, const std::string& language, const std::string& dir,
                    const std::string& script) {
  std::string scriptPath = dir + "/scenario.txt";
  {
    // The inner block closes the stream, so the script is wholly on disk before the runner starts.
    std::ofstream out(scriptPath);
    out << script;
  }
  // Standard error into a file beside the folder (not in it: tests look at its files).
  std::string errorPath = (std::filesystem::temp_directory_path() / "kv-runner-XXXXXX").string();
  const int fd = mkstemp(errorPath.data());
  if (fd < 0) {
    std::perror("mkstemp");
    std::abort();
  }
  // Only the name is needed, as the shell opens the file itself.
  close(fd);
  const std::string lang = language.empty() ? "" : " --lang '" + language + "'";
  RunResult r = RunCommand("'" + runner + "'" + lang + " '" + dir + "' '" + scriptPath + "' 2>'" +
                           errorPath + "'");
  const std::vector<uint8_t> bytes = ReadFileBytes(errorPath);
  std::remove(errorPath.c_str());
  r.untranslated = UntranslatedNamed(std::string(bytes.begin(), bytes.end()), r.errors);
  std::fputs(r.errors.c_str(), stderr);
  return r;
}

RunResult RunScenarioIn(const std::string& language, const std::string& dir,
                        const std::string& script) {
  RunResult r = RunRunner(KV_HEADLESS_RUNNER, language, dir, script);
  // Outside a running test there is nothing to fail, so the texts are only returned.
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    for (const std::string& text : r.untranslated)
      ADD_FAILURE() << "the screens asked for a text with no translation into "
                    << (language.empty() ? "ru" : language) << ": \"" << Escaped(text) << "\"";
  }
  return r;
}

RunResult RunScenario(const std::string& dir, const std::string& script) {
  return RunScenarioIn(ScenarioInRussian() ? "" : ScenarioLanguage(), dir, script);
}

std::string DocsPath(const std::string& name) {
  const char* docs = std::getenv("KV_DOCS_DIR");
  // An empty path tells KeepForDocs to copy nothing.
  if (!docs || !*docs) return "";
  std::string folder = docs;
  if (!ScenarioInRussian()) {
    folder += "/" + ScenarioLanguage();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
  }
  return folder + "/" + name;
}

void KeepForDocs(const std::string& shot, const std::string& name) {
  const std::string to = DocsPath(name);
  if (to.empty()) return;
  std::error_code ec;
  std::filesystem::copy_file(shot, to, std::filesystem::copy_options::overwrite_existing, ec);
}

namespace {
uint32_t Be32(const std::vector<uint8_t>& d, size_t i) {
  return uint32_t(d[i]) << 24 | uint32_t(d[i + 1]) << 16 | uint32_t(d[i + 2]) << 8 | d[i + 3];
}
}  // namespace

bool ReadScreenshot(const std::string& path, Screenshot& shot) {
  std::vector<uint8_t> d = ReadFileBytes(path);
  // The PNG signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, checksum 4.
  if (d.size() < 8 + 25) return false;
  std::vector<uint8_t> z;
  size_t i = 8;
  while (i + 12 <= d.size()) {
    uint32_t len = Be32(d, i);
    std::string type(d.begin() + long(i + 4), d.begin() + long(i + 8));
    if (i + 12 + len > d.size()) return false;
    if (type == "IHDR") {
      shot.width = int(Be32(d, i + 8));
      shot.height = int(Be32(d, i + 12));
      // Only 8 bits a channel and colour type 2, plain RGB, are read.
      if (d[i + 16] != 8 || d[i + 17] != 2) return false;
    } else if (type == "IDAT") {
      // The compressed stream may be spread over several IDAT chunks, so they are joined before it
      // is read.
      z.insert(z.end(), d.begin() + long(i + 8), d.begin() + long(i + 8 + len));
    }
    i += 12 + len;
  }
  // zlib header, then stored blocks only
  std::vector<uint8_t> raw;
  size_t p = 2;
  for (;;) {
    if (p + 5 > z.size()) return false;
    uint8_t header = z[p];
    // Bits 1 and 2 hold the block type, 0 for stored; bit 0 marks the last block.
    if ((header & 6) != 0) return false;  // not a stored block
    // The length is little-endian, unlike PNG's own numbers; its complement follows and is skipped
    // unchecked.
    size_t n = size_t(z[p + 1] | z[p + 2] << 8);
    p += 5;
    if (p + n > z.size()) return false;
    raw.insert(raw.end(), z.begin() + long(p), z.begin() + long(p + n));
    p += n;
    if (header & 1) break;
  }
  // A filter byte leads each row, so a picture 640 wide has rows of 1921 bytes. Only filter 0,
  // bytes as they are, is accepted below.
  size_t stride = size_t(shot.width) * 3 + 1;
  if (raw.size() != stride * size_t(shot.height)) return false;
  shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
  for (int y = 0; y < shot.height; ++y) {
    const uint8_t* row = raw.data() + size_t(y) * stride;
    if (row[0] != 0) return false;
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* px = row + 1 + 3 * x;
      shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] =
          uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
    }
  }
  return true;
}
