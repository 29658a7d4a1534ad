# Pictures: the two image libraries, the blitter and the screen block copy, and checks on
# the pictures that the screens rely on.
add_executable(test_image
  test_image_support.cpp
  test_image_library.cpp
  test_image_blit.cpp
  test_image_art.cpp
  test_screen_changes.cpp
)
target_link_libraries(test_image kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_image)
