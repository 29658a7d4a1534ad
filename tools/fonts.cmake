# Font tools. kv-fontconv rebuilds data/fonts.cpp from the Debian font packages
# (xfonts-base, console-setup-linux) with `cmake --build <dir> --target fonts_data`; the
# build itself uses the committed tables and needs neither package.
find_package(ZLIB QUIET)
if(ZLIB_FOUND)
  add_executable(kv-fontconv fonts/fontconv.cpp fonts/bitmapfont.cpp)
  target_link_libraries(kv-fontconv PRIVATE ZLIB::ZLIB)
  add_custom_target(fonts_data
    COMMAND kv-fontconv /usr/share/fonts/X11/misc /usr/share/consolefonts
            ${CMAKE_SOURCE_DIR}/data/fonts.cpp
    COMMENT "Converting the bitmap fonts into data/fonts.cpp"
    VERBATIM)
endif()

# The contact sheet docs/fonts.png, drawn from the committed tables.
add_executable(kv-fontsheet fonts/fontsheet.cpp)
target_link_libraries(kv-fontsheet PRIVATE kv_data kv_platform)
if(ZLIB_FOUND)
  target_compile_definitions(kv-fontsheet PRIVATE KV_HAVE_ZLIB)
  target_link_libraries(kv-fontsheet PRIVATE ZLIB::ZLIB)
endif()
add_custom_target(fonts_sheet
  COMMAND kv-fontsheet ${CMAKE_SOURCE_DIR}/docs/fonts.png
  COMMENT "Drawing docs/fonts.png"
  VERBATIM)
