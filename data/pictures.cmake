# The two image libraries, drawn by the picture generator (tools/pictures) while building.
set(KV_PICTURES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/pictures.cpp)
if(KV_PICTUREGEN)
  set(KV_PICTUREGEN_COMMAND ${KV_PICTUREGEN})
else()
  set(KV_PICTUREGEN_COMMAND kv-picturegen)
endif()
add_custom_command(
  OUTPUT ${KV_PICTURES_SOURCE}
  COMMAND ${KV_PICTUREGEN_COMMAND} --cpp ${KV_PICTURES_SOURCE}
  DEPENDS ${KV_PICTUREGEN_COMMAND}
  COMMENT "Drawing the image libraries"
  VERBATIM)
list(APPEND KV_DATA_SOURCES ${KV_PICTURES_SOURCE})
