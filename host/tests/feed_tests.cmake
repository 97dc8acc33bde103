# The live feed under Wine: panelhost fed on loopback by a native sender.
add_executable(feed_sender tests/feed/feed_sender.cpp)
target_link_libraries(feed_sender PRIVATE project_warnings)
add_test(NAME panelhost_feed_receive
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/feed/feed-receive-test.sh
        ${GAUGE_DIST_DIR}/panelhost.exe ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
        $<TARGET_FILE:feed_sender> ${CMAKE_CURRENT_BINARY_DIR}/feed-receive)
set_tests_properties(panelhost_feed_receive PROPERTIES LABELS wine TIMEOUT 600)

# panelfeed.gau: its lamp's states, and a panel fed by it from a trace played in
# another process, pixel for pixel.
add_test(NAME panelfeed_end_to_end
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/feed/panelfeed-test.sh
        ${GAUGE_DIST_DIR}/panelhost.exe ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
        $<TARGET_FILE:feed_sender> ${CMAKE_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/panelfeed)
set_tests_properties(panelfeed_end_to_end PROPERTIES LABELS wine TIMEOUT 900)

# The FlightGear protocol file's conversions: the line FlightGear would send for
# known property values, fed to panelhost, read back in the gauges' units.
add_executable(flightgear_line tests/feed/flightgear_line.cpp)
target_link_libraries(flightgear_line PRIVATE project_warnings)
add_test(NAME flightgear_protocol_conversions
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/feed/flightgear-protocol-test.sh
        ${GAUGE_DIST_DIR}/panelhost.exe ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
        $<TARGET_FILE:feed_sender> $<TARGET_FILE:flightgear_line> ${CMAKE_SOURCE_DIR}/examples
        ${CMAKE_CURRENT_BINARY_DIR}/flightgear-protocol)
set_tests_properties(flightgear_protocol_conversions PROPERTIES LABELS wine TIMEOUT 300)
