# The task strip's long jumps, frame by frame, against an ordinary slide.
if(benchmark_FOUND)
  add_executable(bench_select bench_select.cpp)
  target_link_libraries(bench_select kv_select kv_backend_headless benchmark::benchmark)
endif()
