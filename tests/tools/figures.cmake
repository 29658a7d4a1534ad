# The figure tool: its exact-cover search, and its commands run in this process on real
# database files.
add_executable(test_figures_solver test_solver.cpp)
target_link_libraries(test_figures_solver kv_figures_solver kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_figures_solver)

add_executable(test_figures_tool tool_support.cpp test_check.cpp test_tool.cpp)
target_link_libraries(test_figures_tool kv_figures kv_test_support kv_backend_headless
                      GTest::gtest_main)
gtest_discover_tests(test_figures_tool)
