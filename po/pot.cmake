# Makes the template po/kvadrello.pot from the marks in the program's sources, and with
# -DUPDATE=ON merges it into every po/<lang>.po (msgmerge), as the targets pot and
# update-po do.
#   cmake -DXGETTEXT=xgettext -DSOURCE_DIR=repo -DOUT=file.pot -P pot.cmake
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|tests|\\.git)/")
list(FILTER sources EXCLUDE REGEX "^platform/language\\.h$")
list(SORT sources)
# -DSCREEN=ON: only the screens' texts (CP866), without the console's (Tu_).
set(keywords --keyword --keyword=T_ --keyword=N_ --keyword=TC_:1c,2)
if(NOT SCREEN)
  list(APPEND keywords --keyword=Tu_)
endif()
execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --add-comments=fit:
          ${keywords}
          --package-name=kvadrello --msgid-bugs-address=
          --no-wrap --add-location=file --output=- ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  OUTPUT_VARIABLE pot
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
string(REPLACE "charset=CHARSET" "charset=UTF-8" pot "${pot}")
# The web page's own texts (UTF-8, not drawn on the game's screen): its JavaScript, marked
# with the same names.
if(NOT SCREEN)
  file(GLOB page_sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/web/*.js")
  list(SORT page_sources)
  file(WRITE "${OUT}" "${pot}")
  execute_process(
    COMMAND "${XGETTEXT}" --language=JavaScript --from-code=UTF-8 --add-comments=fit:
            --keyword --keyword=T_ --keyword=N_ --keyword=TC_:1c,2 --keyword=NC_:1c,2
            --package-name=kvadrello --msgid-bugs-address=
            --no-wrap --add-location=file --join-existing --output=${OUT} ${page_sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "xgettext failed on the page's sources")
  endif()
  file(READ "${OUT}" pot)
endif()
# The creation date would change the file on every run.
string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" pot "${pot}")
file(WRITE "${OUT}" "${pot}")
if(UPDATE)
  file(STRINGS "${SOURCE_DIR}/po/LINGUAS" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" lang)
    if(lang)
      execute_process(COMMAND "${MSGMERGE}" --quiet --update --backup=none --no-wrap
                              --no-fuzzy-matching --add-location=file "${SOURCE_DIR}/po/${lang}.po" "${OUT}")
    endif()
  endforeach()
endif()
