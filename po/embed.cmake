# Writes a C++ source that embeds .po files as the program's translation catalogues.
#   cmake -DOUT=file.cpp -DLANGUAGES="en;ru" -DFILES="a/en.po;a/ru.po" -P embed.cmake
cmake_minimum_required(VERSION 3.20)
set(body "")
set(table "")
list(LENGTH LANGUAGES count)
set(index 0)
foreach(lang file IN ZIP_LISTS LANGUAGES FILES)
  file(READ "${file}" hex HEX)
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
