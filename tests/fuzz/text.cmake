# The figure tool's import and the runner's script reader under libFuzzer (clang only).
# The libraries they exercise are built with coverage and the sanitizers; their users in
# this build link the sanitizer runtime with them.
if(KV_FUZZ)
  foreach(lib kv_figures kv_figures_solver kv_db kv_script)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-omit-frame-pointer)
    target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
  endforeach()
  foreach(target fuzz_text fuzz_script)
    add_executable(${target} ${target}.cpp)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined
                           -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
  target_link_libraries(fuzz_text kv_figures kv_backend_headless)
  target_link_libraries(fuzz_script kv_script kv_backend_headless)
endif()
