# The blitter and the screen block copy against memcpy of a whole screen.
if(benchmark_FOUND)
  add_executable(bench_image bench_image.cpp)
  target_link_libraries(bench_image kv_ui kv_backend_headless benchmark::benchmark)
endif()
