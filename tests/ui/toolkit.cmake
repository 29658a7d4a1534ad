# Window toolkit: string helpers, windows and buttons, message boxes, input fields.
add_executable(test_strings test_strings.cpp)
target_link_libraries(test_strings kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_strings)

add_executable(test_toolkit
  test_window.cpp
  test_window_support.cpp
  test_boxes.cpp
  test_input.cpp
)
# The support file listens in on key reads, so that a test can look at the screen while
# a dialog waits for its next key.
target_link_options(test_toolkit PRIVATE -Wl,--wrap=_Z11ReadKeyCodev)
target_link_libraries(test_toolkit kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_toolkit)

# Pictures of a question box and a form, for the documentation; not a test.
add_executable(toolkit_screenshots test_window_screenshots.cpp test_window_support.cpp)
target_link_options(toolkit_screenshots PRIVATE -Wl,--wrap=_Z11ReadKeyCodev)
target_link_libraries(toolkit_screenshots kv_ui kv_backend_headless GTest::gtest)
