# The figure tool: counting coverings, one answer, importing a thousand figures.
if(benchmark_FOUND)
  add_executable(bench_figures bench_figures.cpp)
  target_link_libraries(bench_figures kv_figures kv_backend_headless benchmark::benchmark)
endif()
