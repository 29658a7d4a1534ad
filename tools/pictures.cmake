# The picture generator draws the program's 60 pictures and writes the two image libraries
# as C++ source, which data/pictures.cmake compiles into kv_data at build time. It is a
# host tool that needs only the PNG writer, so it builds before kv_data.
add_executable(kv-picturegen
  pictures/generator.cpp
  pictures/art.cpp
  pictures/glyphs.cpp
  pictures/pack.cpp
  pictures/sheet.cpp
  pictures/icon.cpp
)
target_link_libraries(kv-picturegen PRIVATE kv_platform)

# The icon in every size, for the desktop entry and the install step:
# ${KV_ICON_DIR}/kvadrello-<size>.png for each of KV_ICON_SIZES, built by kv_icons.
set(KV_ICON_FILES)
foreach(size ${KV_ICON_SIZES})
  list(APPEND KV_ICON_FILES ${KV_ICON_DIR}/kvadrello-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${KV_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_ICON_DIR}
  COMMAND kv-picturegen --icons ${KV_ICON_DIR}
  DEPENDS kv-picturegen
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(kv_icons ALL DEPENDS ${KV_ICON_FILES})

# The contact sheet in docs/, drawn from the libraries as the program holds them:
# `cmake --build <dir> --target pictures_docs`.
add_executable(kv-picturepreview
  pictures/preview.cpp
  pictures/sheet.cpp
  pictures/glyphs.cpp
)
target_link_libraries(kv-picturepreview PRIVATE kv_ui kv_backend_headless)
find_package(ZLIB QUIET)
if(ZLIB_FOUND)
  target_compile_definitions(kv-picturepreview PRIVATE KV_HAVE_ZLIB)
  target_link_libraries(kv-picturepreview PRIVATE ZLIB::ZLIB)
endif()
add_custom_target(pictures_docs
  COMMAND kv-picturepreview ${CMAKE_SOURCE_DIR}/docs
  COMMENT "Drawing docs/pictures.png and the screen previews"
  VERBATIM)
