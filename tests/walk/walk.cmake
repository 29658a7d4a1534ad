# The random key walk through the whole program. Key reads are wrapped so that the walk
# can feed keys and check the board and the list at every read.
add_executable(test_walk test_walk.cpp)
target_link_libraries(test_walk PRIVATE kv_shell kv_test_support kv_backend_headless GTest::gtest_main)
target_link_options(test_walk PRIVATE -Wl,--wrap=_Z11ReadKeyCodev -Wl,--wrap=_Z10KeyWaitingv)
gtest_discover_tests(test_walk DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
