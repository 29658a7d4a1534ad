# The two image libraries, drawn by the picture generator (tools/pictures) while building.
set(KV_PICTURES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/pictures.cpp)
add_custom_command(
  OUTPUT ${KV_PICTURES_SOURCE}
  COMMAND kv-picturegen --cpp ${KV_PICTURES_SOURCE}
  DEPENDS kv-picturegen
  COMMENT "Drawing the image libraries"
  VERBATIM)
list(APPEND KV_DATA_SOURCES ${KV_PICTURES_SOURCE})
