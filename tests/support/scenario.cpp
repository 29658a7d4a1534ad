#include "tests/support/scenario.h"

#include <sys/wait.h>
#include <unistd.h>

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
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

RunResult RunScenario(const std::string& dir, const std::string& script) {
  std::string scriptPath = dir + "/scenario.txt";
  {
    std::ofstream out(scriptPath);
    out << script;
  }
  return RunCommand(std::string("'") + KV_HEADLESS_RUNNER + "' '" + dir + "' '" + scriptPath + "'");
}

namespace {
uint32_t Be32(const std::vector<uint8_t>& d, size_t i) {
  return uint32_t(d[i]) << 24 | uint32_t(d[i + 1]) << 16 | uint32_t(d[i + 2]) << 8 | d[i + 3];
}
}  // namespace

bool ReadScreenshot(const std::string& path, Screenshot& shot) {
  std::vector<uint8_t> d = ReadFileBytes(path);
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
      if (d[i + 16] != 8 || d[i + 17] != 2) return false;
    } else if (type == "IDAT") {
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
    if ((header & 6) != 0) return false;  // not a stored block
    size_t n = size_t(z[p + 1] | z[p + 2] << 8);
    p += 5;
    if (p + n > z.size()) return false;
    raw.insert(raw.end(), z.begin() + long(p), z.begin() + long(p + n));
    p += n;
    if (header & 1) break;
  }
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
