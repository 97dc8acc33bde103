# panelhost serve: its parts natively (routes, messages, tiles, streams, and the
# server itself on loopback), then the whole program under Wine in Debian's
# headless Chromium, driven by puppeteer-core from npm (installed here, into
# the build tree, by the first test).
add_native_test(host_serve_test
    tests/serve_routes_test.cpp
    tests/serve_streams_test.cpp
    tests/serve_server_test.cpp)
target_link_libraries(host_serve_test PRIVATE host_serve host_stb)
target_include_directories(host_serve_test PRIVATE tests)

find_program(SERVE_NODE node)
find_program(SERVE_NPM npm)
find_program(SERVE_CHROMIUM chromium)
if(SERVE_NODE AND SERVE_NPM AND SERVE_CHROMIUM)
    set(serve_tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/serve)
    set(serve_npm_dir ${CMAKE_CURRENT_BINARY_DIR}/serve-browser)
    add_test(NAME serve_browser_packages
             COMMAND ${serve_tests_dir}/install.sh ${serve_tests_dir} ${serve_npm_dir})
    set_tests_properties(serve_browser_packages PROPERTIES
        FIXTURES_SETUP serve_browser TIMEOUT 300 LABELS browser)
    # Beside their packages: an ES module finds its imports from where it lies.
    foreach(file harness.mjs demo.mjs bench.mjs page.test.mjs refusals.test.mjs clients.test.mjs feed.test.mjs)
        configure_file(${serve_tests_dir}/${file} ${serve_npm_dir}/${file} COPYONLY)
    endforeach()
    foreach(name page refusals clients feed)
        add_test(NAME serve_browser_${name}
                 COMMAND ${SERVE_NODE} --test --test-reporter=spec ${serve_npm_dir}/${name}.test.mjs)
        set_tests_properties(serve_browser_${name} PROPERTIES
            FIXTURES_REQUIRED serve_browser TIMEOUT 400 LABELS "wine;browser"
            ENVIRONMENT "SERVE_RUN_WINE=${GAUGE_RUN_WINE};SERVE_WINE_PREFIX=${GAUGE_WINE_PREFIX};SERVE_PANELHOST=${GAUGE_DIST_DIR}/panelhost.exe;SERVE_GAUGES=${GAUGE_DIST_DIR}/gauges;SERVE_EXAMPLES=${CMAKE_SOURCE_DIR}/examples;SERVE_OUT=${CMAKE_CURRENT_BINARY_DIR};SERVE_CHROMIUM=${SERVE_CHROMIUM}")
    endforeach()
else()
    message(WARNING "node, npm or chromium missing: the browser tests of panelhost serve are left out "
                    "(tools/setup/install-deps.sh installs them)")
endif()
