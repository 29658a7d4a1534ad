# Fonts, text drawing, dialog texts, palette fades and colour slots.
add_executable(test_text test_text_fonts.cpp test_text_draw.cpp test_text_dialog.cpp)
target_link_libraries(test_text kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_text)

# Each fade step ends in WaitRetrace; the test listens in on it to see every step.
add_executable(test_palette test_palette.cpp)
target_link_options(test_palette PRIVATE -Wl,--wrap=_Z11WaitRetracev)
target_link_libraries(test_palette kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_palette)

# The state before any call, in a program of its own so that no other test runs first.
add_executable(test_palette_start test_palette_start.cpp)
target_link_libraries(test_palette_start kv_ui kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_palette_start)
