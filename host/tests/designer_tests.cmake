# Tests of panel configurations, scenario scripts, traces, inspection and the
# click-area overlay: natively on the fixture modules, then panelhost.exe itself
# under Wine on the shipped modules and the examples.
add_native_test(host_app_test
    ${CMAKE_SOURCE_DIR}/frame/import_table.cpp
    tests/bitmap_bytes.cpp
    tests/fixture_gauges.cpp
    tests/session_scale_test.cpp
    tests/panel_script_test.cpp)
target_link_libraries(host_app_test PRIVATE host_app)
target_include_directories(host_app_test PRIVATE tests)
