# Rebuilding the index from full figure files, and start-up with a sound index.
if(benchmark_FOUND)
  add_executable(bench_db bench_db.cpp)
  target_link_libraries(bench_db kv_db kv_backend_headless benchmark::benchmark)
endif()
