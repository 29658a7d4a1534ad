add_executable(test_files test_files.cpp)
target_link_libraries(test_files kv_platform kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_files)

add_executable(test_db
  db_fixture.cpp
  test_database.cpp
  test_figures.cpp
  test_players.cpp
  test_hostile_files.cpp
)
target_link_libraries(test_db kv_db kv_backend_headless GTest::gtest_main)
gtest_discover_tests(test_db)
