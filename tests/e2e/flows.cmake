# Whole-program flows in the real window under Xvfb, each played the same way through the
# headless runner: the database files and the still screens of both must agree.
add_executable(kv_flows_tool flows_tool.cpp)
target_link_libraries(kv_flows_tool kv_db kv_puzzle kv_test_support kv_backend_headless)

find_program(KV_FLOWS_XVFB Xvfb)
find_program(KV_FLOWS_XDOTOOL xdotool)
find_program(KV_FLOWS_IMPORT import)
if(KV_FLOWS_XVFB AND KV_FLOWS_XDOTOOL AND KV_FLOWS_IMPORT AND TARGET kv_bind_keys)
  foreach(flow solve compose wrong_password)
    add_test(NAME e2e_flow_${flow}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_flows.sh ${flow}
        $<TARGET_FILE:kvadrello> $<TARGET_FILE:kvadrello-headless> $<TARGET_FILE:kv_flows_tool>
        $<TARGET_FILE:kv_bind_keys> ${CMAKE_CURRENT_BINARY_DIR}/flows)
    # The system's X11 and GL libraries leave small allocations behind in the window;
    # our own code is leak-checked by the headless tests.
    set_tests_properties(e2e_flow_${flow} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
else()
  message(STATUS "Xvfb, xdotool, ImageMagick or libx11 missing: the window flows are not built")
endif()
