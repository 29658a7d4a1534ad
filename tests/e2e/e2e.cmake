# The real window under Xvfb: the game's start-up, keys sent by xdotool, closing.
add_executable(kv_key_echo key_echo.cpp)
target_link_libraries(kv_key_echo kv_platform kv_backend_sdl)

pkg_check_modules(X11 IMPORTED_TARGET x11)
find_program(XVFB Xvfb)
find_program(XDOTOOL xdotool)
if(X11_FOUND AND XVFB AND XDOTOOL)
  add_executable(kv_close_window close_window.c)
  target_link_libraries(kv_close_window PkgConfig::X11)
  add_executable(kv_bind_keys bind_keys.c)
  target_link_libraries(kv_bind_keys PkgConfig::X11)
  add_test(NAME e2e_window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_e2e.sh
      $<TARGET_FILE:kvadrello> $<TARGET_FILE:kv_key_echo> $<TARGET_FILE:kv_close_window>
      $<TARGET_FILE:kv_bind_keys> ${CMAKE_CURRENT_BINARY_DIR}/shots)
  # The X11, D-Bus and GL libraries that SDL loads and unloads leave small allocations
  # behind that the leak checker cannot even name; our own code is leak-checked by the
  # headless tests.
  set_tests_properties(e2e_window PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # The window's name for older tools and its icon, read back with xprop.
  add_test(NAME e2e_window_properties
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_window_props.sh
      $<TARGET_FILE:kv_key_echo> $<TARGET_FILE:kv_close_window>)
  set_tests_properties(e2e_window_properties PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
else()
  message(STATUS "Xvfb, xdotool or libx11 missing: the window tests are not built")
endif()
