list(APPEND KV_DATA_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pictures_placeholder.cpp)
