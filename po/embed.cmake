# Writes a C++ source that embeds .po files as the program's translation catalogues.
#   cmake -DOUT=file.cpp -DLANGUAGES="en;ru" -DFILES="a/en.po;a/ru.po" [-DLEAVE_OUT=regex]
#         -P embed.cmake
# Only what the program reads is kept: the translated entries without their comments (no
# header, no fuzzy, obsolete or untranslated entry), and with LEAVE_OUT none whose every
# source reference matches it (the web page leaves out the figure tool's texts).
cmake_minimum_required(VERSION 3.20)

# The entries of a .po text kept as described above. The text is worked on as a string
# only: a CMake list would take its semicolons for separators.
function(kv_compact_catalogue text out)
  set(result "")
  string(APPEND text "\n\n")
  string(REGEX REPLACE "\r" "" text "${text}")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n\n" cut)
    if(cut EQUAL -1)
      set(entry "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${cut} entry)
      math(EXPR rest "${cut} + 2")
      string(SUBSTRING "${text}" ${rest} -1 text)
    endif()
    string(STRIP "${entry}" entry)
    if(entry STREQUAL "")
      continue()
    endif()
    set(entry "\n${entry}")
    if(entry MATCHES "\n#,[^\n]*fuzzy" OR entry MATCHES "\n#~")
      continue()
    endif()
    if(LEAVE_OUT AND entry MATCHES "\n#: ")
      string(REGEX MATCHALL "\n#: [^\n]*" refLines "${entry}")
      string(REPLACE "\n#: " " " refs "${refLines}")
      string(REPLACE ";" " " refs "${refs}")
      string(REGEX REPLACE "[ ]+" ";" refs "${refs}")
      set(kept FALSE)
      foreach(ref IN LISTS refs)
        if(NOT ref STREQUAL "" AND NOT ref MATCHES "${LEAVE_OUT}")
          set(kept TRUE)
        endif()
      endforeach()
      if(NOT kept)
        continue()
      endif()
    endif()
    string(REGEX REPLACE "\n#[^\n]*" "" entry "${entry}")
    # The header (msgid "" then msgstr) and an entry whose msgstr is empty.
    if(entry MATCHES "^\nmsgid \"\"\nmsgstr" OR entry MATCHES "\nmsgstr \"\"$")
      continue()
    endif()
    string(APPEND result "${entry}\n")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
set(body "")
set(table "")
list(LENGTH LANGUAGES count)
set(index 0)
foreach(lang file IN ZIP_LISTS LANGUAGES FILES)
  file(READ "${file}" po)
  kv_compact_catalogue("${po}" po)
  file(WRITE "${OUT}.po.tmp" "${po}")
  file(READ "${OUT}.po.tmp" hex HEX)
  file(REMOVE "${OUT}.po.tmp")
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char po${index}[] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${lang}\", {reinterpret_cast<const char*>(po${index}), ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(count EQUAL 0)
  set(table "    {\"\", {}},\n")
endif()
file(WRITE "${OUT}.tmp" "// Made by po/embed.cmake from the translation catalogues.
#include \"platform/language.h\"

namespace {
${body}}  // namespace

const EmbeddedCatalogue EmbeddedCatalogues[] = {
${table}};
const std::size_t EmbeddedCatalogueCount = ${count};
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
