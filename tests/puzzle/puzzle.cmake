# Puzzle core: piece tables, board pieces and their drawing, centring, variants, IQ.
add_executable(test_puzzle
  test_pieces.cpp
  test_board.cpp
  test_figure.cpp
  test_board_draw.cpp
)
target_link_libraries(test_puzzle kv_puzzle_draw kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_puzzle)

