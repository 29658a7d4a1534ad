# The icon the picture generator draws, and the PNG files the build leaves for installing.
add_executable(test_icon test_icon.cpp ${CMAKE_SOURCE_DIR}/tools/pictures/icon.cpp
                         ${CMAKE_SOURCE_DIR}/tools/pictures/sheet.cpp
                         ${CMAKE_SOURCE_DIR}/tools/pictures/glyphs.cpp)
target_link_libraries(test_icon GTest::gtest_main)
target_compile_definitions(test_icon PRIVATE KV_ICON_DIR="${KV_ICON_DIR}")
add_dependencies(test_icon kv_icons)
gtest_discover_tests(test_icon)
