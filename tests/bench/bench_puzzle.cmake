# The editor's duplicate search per candidate, against memcmp, and a floating piece's step.
if(benchmark_FOUND)
  add_executable(bench_puzzle bench_puzzle.cpp)
  target_link_libraries(bench_puzzle kv_puzzle_draw kv_backend_headless benchmark::benchmark)
endif()
