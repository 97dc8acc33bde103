# The live window: its portable logic natively on the fixture modules.
add_native_test(host_view_test
    tests/bitmap_bytes.cpp
    tests/fixture_gauges.cpp
    tests/view_test.cpp)
target_link_libraries(host_view_test PRIVATE host_view frame)
target_include_directories(host_view_test PRIVATE tests)

# The window itself under Wine, on a virtual X server the test starts and stops;
# skipped (exit 77) only when Xvfb cannot start.
add_executable(view_screen_check tests/view/screen_check.cpp)
target_link_libraries(view_screen_check PRIVATE host_stb project_warnings)
add_test(NAME panelhost_view_window
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/view/view-window-test.sh
        ${GAUGE_DIST_DIR}/panelhost.exe ${CMAKE_SOURCE_DIR}/examples $<TARGET_FILE:view_screen_check>
        ${CMAKE_CURRENT_BINARY_DIR}/view-window ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
        ${GAUGE_WIN32_BUILD_DIR}/host/view-other-build/throttlearm.gau $<TARGET_FILE:feed_sender>)
set_tests_properties(panelhost_view_window PROPERTIES LABELS wine TIMEOUT 600 SKIP_RETURN_CODE 77)
