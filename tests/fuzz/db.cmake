# Start-up over arbitrary database files, under libFuzzer (clang only). Built from the
# sources it needs, so that the fuzz build needs no graphics back end.
if(KV_FUZZ)
  add_executable(fuzz_db
    fuzz_db.cpp
    fuzz_clock.cpp
    ${CMAKE_SOURCE_DIR}/db/database.cpp
    ${CMAKE_SOURCE_DIR}/db/figures.cpp
    ${CMAKE_SOURCE_DIR}/db/players.cpp
    ${CMAKE_SOURCE_DIR}/platform/files.cpp
  )
  target_compile_options(fuzz_db PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(fuzz_db PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_db PkgConfig::SODIUM)
endif()
