# The game and the figure tool killed at each write; needs strace (skipped without it).
find_program(KV_STRACE_PROGRAM strace)
if(NOT KV_STRACE_PROGRAM)
  set(KV_STRACE_PROGRAM "")
endif()
add_executable(test_kills test_kills.cpp)
target_link_libraries(test_kills PRIVATE kv_game_test_support kv_backend_headless GTest::gtest_main)
target_compile_definitions(test_kills PRIVATE KV_FIGURES_TOOL="$<TARGET_FILE:kvadrello-figures>"
                           KV_STRACE="${KV_STRACE_PROGRAM}")
add_dependencies(test_kills kvadrello-figures kvadrello-headless)
gtest_discover_tests(test_kills DISCOVERY_TIMEOUT 60)
