// The index rebuilt from eleven full figure files, and start-up with a sound index
// (which reads only the figure files' heads).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/figures.h"
#include "db/records.h"
#include "platform/files.h"
#include "tests/support/files.h"

namespace {

// A scratch folder of its own (TMPDIR), so that two runs at once never share one.
TempDir* scratch = nullptr;
std::string dir;

// Eleven figure files of 1024 records with scattered IQs, and the players file.
void MakeFullDatabase() {
  if (!dir.empty()) return;
  scratch = new TempDir;
  dir = scratch->path;
  SetExecutablePath(dir + "/kvadrello");
  uint32_t seed = 12345;
  for (int n = 2; n <= 12; ++n) {
    std::vector<uint8_t> bytes(DbHeader, DbHeader + 30);
    bytes.resize(32 + sizeof(FigureRecord) * FigureListCapacity, 0);
    bytes[30] = uint8_t(FigureListCapacity & 0xFF);
    bytes[31] = uint8_t(FigureListCapacity >> 8);
    for (int r = 0; r < FigureListCapacity; ++r) {
      FigureRecord record{};
      record.pieceCount = uint8_t(n);
      seed = seed * 1103515245u + 12345u;
      record.iq = uint16_t(seed >> 16) % uint16_t(20 * n + 1);
      std::memcpy(&bytes[32 + sizeof record * size_t(r)], &record, sizeof record);
    }
    std::ofstream(dir + "/" + FigureFileName(uint8_t(n)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  OpenDatabase();  // makes the players file and the index
  if (DbError != 0) std::abort();
}

void BM_RebuildIndexFull(benchmark::State& state) {
  MakeFullDatabase();
  for (auto _ : state) {
    RebuildIndex();
    if (DbError != 0) state.SkipWithError("rebuild failed");
  }
  state.SetItemsProcessed(state.iterations() * 11 * FigureListCapacity);
}
BENCHMARK(BM_RebuildIndexFull)->Unit(benchmark::kMillisecond);

void BM_OpenDatabaseSoundIndex(benchmark::State& state) {
  MakeFullDatabase();
  for (auto _ : state) {
    ResetFileFaults();
    OpenDatabase();
    if (DbError != 0 || FileCallCount(FileCall::Create) != 0)
      state.SkipWithError("the index was not taken");
  }
  ResetFileFaults();
}
BENCHMARK(BM_OpenDatabaseSoundIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete scratch;
  return 0;
}
