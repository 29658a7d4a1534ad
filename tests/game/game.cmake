# The game screen: piece list, clock, board keys, solving and composing, in process on
# the headless back end; and whole-program scenarios through the headless runner.
add_library(kv_game_test_support STATIC game_support.cpp)
target_link_libraries(kv_game_test_support PUBLIC kv_game kv_test_support GTest::gtest)

add_executable(test_game
  test_piecelist.cpp
  test_clock.cpp
  test_gamekeys.cpp
  test_solve.cpp
  test_compose.cpp
)
target_link_libraries(test_game PRIVATE kv_game_test_support kv_game kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_game DISCOVERY_TIMEOUT 60)

add_executable(test_game_scenarios test_scenarios.cpp)
target_link_libraries(test_game_scenarios PRIVATE kv_game_test_support kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_game_scenarios DISCOVERY_TIMEOUT 60)
