# The task selection screen and its information panel, in process under the headless back end.
add_executable(test_select
  select_fixture.cpp
  test_taskselection.cpp
  test_figureinfo.cpp
  test_select_scenario.cpp
)
target_link_libraries(test_select kv_select kv_test_support kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_select DISCOVERY_TIMEOUT 30)
