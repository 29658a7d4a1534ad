# Start-up through the headless runner and the real game, and the runner's script.
add_executable(test_startup test_startup.cpp)
target_link_libraries(test_startup kv_test_support GTest::gtest_main)
target_compile_definitions(test_startup PRIVATE KV_GAME="$<TARGET_FILE:kvadrello>")
add_dependencies(test_startup kvadrello)
gtest_discover_tests(test_startup)

add_executable(test_script test_script.cpp)
target_link_libraries(test_script kv_script kv_backend_headless kv_test_support GTest::gtest_main)
gtest_discover_tests(test_script)

add_executable(test_datafolder test_datafolder.cpp)
target_link_libraries(test_datafolder kv_datafolder kv_backend_headless kv_test_support
                      GTest::gtest_main)
target_compile_definitions(test_datafolder PRIVATE KV_GAME="$<TARGET_FILE:kvadrello>"
                           KV_TOOL="$<TARGET_FILE:kvadrello-figures>")
add_dependencies(test_datafolder kvadrello kvadrello-figures)
gtest_discover_tests(test_datafolder)

add_executable(test_play_folder test_play_folder.cpp)
target_link_libraries(test_play_folder kv_test_support GTest::gtest_main)
target_compile_definitions(test_play_folder PRIVATE
  KV_SETUP_SCRIPT="${PROJECT_SOURCE_DIR}/tools/setup.sh"
  KV_FIGURES_TOOL="$<TARGET_FILE:kvadrello-figures>")
add_dependencies(test_play_folder kvadrello-figures)
gtest_discover_tests(test_play_folder)

add_executable(test_help test_help.cpp)
target_link_libraries(test_help kv_test_support GTest::gtest_main)
gtest_discover_tests(test_help)
