# The translation catalogues a program embeds: po/<lang>.po for every language in
# po/LINGUAS. A translator adds a language with its .po file and a line in LINGUAS.
set(KV_PO_DIR ${CMAKE_CURRENT_LIST_DIR})

# The languages of a LINGUAS file: one per line, '#' starts a comment.
function(kv_read_linguas file out)
  file(STRINGS "${file}" lines)
  set(langs "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      string(REPLACE " " ";" words "${line}")
      list(APPEND langs ${words})
    endif()
  endforeach()
  set(${out} ${langs} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endfunction()

# kv_catalogues_source(OUT file LANGUAGES en ru ... FILES a/en.po b/ru.po ...
# [LEAVE_OUT regex]): a rule that writes the C++ source embedding those .po files,
# without the texts whose every source file matches the regex.
function(kv_catalogues_source)
  cmake_parse_arguments(ARG "" "OUT;LEAVE_OUT" "LANGUAGES;FILES" ${ARGN})
  add_custom_command(
    OUTPUT ${ARG_OUT}
    COMMAND ${CMAKE_COMMAND} "-DOUT=${ARG_OUT}" "-DLANGUAGES=${ARG_LANGUAGES}"
            "-DFILES=${ARG_FILES}" "-DLEAVE_OUT=${ARG_LEAVE_OUT}" -P ${KV_PO_DIR}/embed.cmake
    DEPENDS ${ARG_FILES} ${KV_PO_DIR}/embed.cmake
    COMMENT "Embedding the translation catalogues"
    VERBATIM)
endfunction()

kv_read_linguas(${KV_PO_DIR}/LINGUAS KV_LINGUAS)
set(KV_LINGUAS_FILES "")
foreach(lang IN LISTS KV_LINGUAS)
  list(APPEND KV_LINGUAS_FILES ${KV_PO_DIR}/${lang}.po)
endforeach()
