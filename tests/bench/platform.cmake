# Presenting a frame and telling a changed screen, against memcpy of the same bytes.
if(benchmark_FOUND)
  add_executable(bench_platform bench_platform.cpp)
  target_link_libraries(bench_platform kv_platform kv_backend_headless PkgConfig::SDL2
                        benchmark::benchmark)
endif()
