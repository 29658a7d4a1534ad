// The headless runner's script reader over arbitrary text: it must not crash, and a script
// it refuses queues nothing.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/headless/headless.h"
#include "tools/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  HeadlessClearKeys();
  const bool queued = QueueScript(in, "fuzz", error);
  if (!queued && (HeadlessQueuedItems() != 0 || error.empty())) __builtin_trap();
  HeadlessClearKeys();
  return 0;
}
