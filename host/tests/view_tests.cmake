# The live window: its portable logic natively on the fixture modules.
add_native_test(host_view_test
    ${CMAKE_SOURCE_DIR}/frame/import_table.cpp
    tests/bitmap_bytes.cpp
    tests/fixture_gauges.cpp
    tests/view_test.cpp)
target_link_libraries(host_view_test PRIVATE host_view)
target_include_directories(host_view_test PRIVATE tests)
