/*
 * Makes and removes scratch folders that share one name prefix, and moves whole files to and from
 * byte vectors. Making and removing each work the prefix out anew, so the temporary directory
 * setting must stay the same in between.
 */
#include "tests/support/files.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

std::string TempPrefix() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  return (base / "kvadrello-").string();
}

}  // namespace

std::string MakeTempDir() {
  std::string pattern = TempPrefix() + "XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so pattern is then the real path.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void RemoveTree(const std::string& dir) {
  const std::string prefix = TempPrefix();
  // The bare prefix is refused as well, since something must follow it.
  if (dir.size() <= prefix.size() || dir.compare(0, prefix.size(), prefix) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TempDir::TempDir() : path(MakeTempDir()) {}

TempDir::~TempDir() { RemoveTree(path); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}
