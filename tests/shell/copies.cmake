# Two copies of the game or the figure tool on one database folder.
add_executable(test_two_copies test_two_copies.cpp)
target_link_libraries(test_two_copies kv_db kv_backend_headless kv_test_support GTest::gtest_main)
target_compile_definitions(test_two_copies PRIVATE
                           KV_FIGURES_TOOL="$<TARGET_FILE:kvadrello-figures>")
add_dependencies(test_two_copies kvadrello-figures)
gtest_discover_tests(test_two_copies)
