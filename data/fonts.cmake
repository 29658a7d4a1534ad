# The three font tables, converted by tools/fonts (target fonts_data) and committed.
list(APPEND KV_DATA_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fonts.cpp)
