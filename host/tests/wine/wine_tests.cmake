# The end-to-end tests under Wine, registered with the native CTest: the host's
# own code (built for Windows) loads the shipped modules from GAUGE_DIST_DIR.
set(host_win32_dir ${GAUGE_WIN32_BUILD_DIR}/host)
add_wine_test(host_wine host/host_wine_test.exe
    ${GAUGE_DIST_DIR} ${host_win32_dir} ${CMAKE_CURRENT_BINARY_DIR})

# panelhost.exe itself, once, on the vertical speed indicator without power; a
# native check then reads the PNG it wrote.
set(rendered ${CMAKE_CURRENT_BINARY_DIR}/render_cli_unpowered.png)
add_test(NAME host_render_cli
    COMMAND ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX} ${GAUGE_DIST_DIR}/panelhost.exe
        render Z:${GAUGE_DIST_DIR}/gauges/climb.gau "ZEL CLIMB" --cycles 2
        --out Z:${rendered})
set_tests_properties(host_render_cli PROPERTIES
    LABELS wine TIMEOUT 300 FIXTURES_SETUP host_rendered_png)
add_executable(host_png_check tests/wine/rendered_png_check.cpp)
target_link_libraries(host_png_check PRIVATE host_stb GTest::gtest GTest::gtest_main project_warnings)
add_test(NAME host_png_check COMMAND host_png_check)
target_compile_definitions(host_png_check PRIVATE RENDERED_PNG="${rendered}")
set_tests_properties(host_png_check PROPERTIES FIXTURES_REQUIRED host_rendered_png)
