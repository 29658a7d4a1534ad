# The platform layer under the headless back end: graphics driver, video, keys, pacing.
add_executable(test_platform
  test_graph.cpp
  test_video.cpp
  test_keyboard.cpp
  test_frame.cpp
  test_headless.cpp
  test_keymap.cpp
)
target_link_libraries(test_platform kv_platform kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_platform)

# The window's key table, checked without a window.
add_executable(test_sdl_keys test_sdl_keys.cpp)
target_link_libraries(test_sdl_keys kv_sdl_keys GTest::gtest_main)
gtest_discover_tests(test_sdl_keys)

# The window name as compound text, checked without a window.
add_executable(test_window_name test_window_name.cpp)
target_link_libraries(test_window_name kv_sdl_text GTest::gtest_main)
gtest_discover_tests(test_window_name)
