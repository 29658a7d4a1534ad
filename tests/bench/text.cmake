# DrawText against memcpy of the same bytes.
if(benchmark_FOUND)
  add_executable(bench_text bench_text.cpp)
  target_link_libraries(bench_text kv_ui kv_backend_headless benchmark::benchmark)
endif()
