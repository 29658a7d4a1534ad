# The figure tool: its exact-cover search.
add_executable(test_figures_solver test_solver.cpp)
target_link_libraries(test_figures_solver kv_figures_solver kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_figures_solver)
