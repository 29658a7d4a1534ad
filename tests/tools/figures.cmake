# The figure tool: its exact-cover search, and its commands run in this process on real
# database files.
add_executable(test_figures_solver test_solver.cpp)
target_link_libraries(test_figures_solver kv_figures_solver kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_figures_solver)

add_executable(test_figures_tool tool_support.cpp test_check.cpp test_tool.cpp test_safety.cpp)
target_link_libraries(test_figures_tool kv_figures kv_test_support kv_backend_headless
                      GTest::gtest_main)
target_compile_definitions(test_figures_tool PRIVATE
                           KV_FIGURES_README="${CMAKE_SOURCE_DIR}/tools/figures/README.md")
gtest_discover_tests(test_figures_tool)

# The game itself on a database the tool wrote, through the headless runner.
add_executable(test_figures_scenario test_figures_scenario.cpp)
target_link_libraries(test_figures_scenario kv_test_support GTest::gtest_main)
target_compile_definitions(test_figures_scenario PRIVATE
                           KV_FIGURES_TOOL="$<TARGET_FILE:kvadrello-figures>")
add_dependencies(test_figures_scenario kvadrello-figures)
gtest_discover_tests(test_figures_scenario)
