# Tests of panel configurations, scenario scripts, traces, inspection and the
# click-area overlay: natively on the fixture modules, then panelhost.exe itself
# under Wine on the shipped modules and the examples.
add_native_test(host_app_test
    tests/bitmap_bytes.cpp
    tests/fixture_gauges.cpp
    tests/session_scale_test.cpp
    tests/panel_script_test.cpp
    tests/kept_picture_test.cpp
    tests/frame_writer_test.cpp
    tests/gauge_survey_test.cpp
    tests/label_layout_test.cpp
    tests/frame_name_test.cpp
    tests/trace_play_test.cpp
    tests/snapshot_expect_test.cpp
    tests/warnings_test.cpp
    tests/render_command_test.cpp
    tests/progress_line_test.cpp)
target_link_libraries(host_app_test PRIVATE host_app host_command_line frame)
target_include_directories(host_app_test PRIVATE tests)

# panelhost.exe under Wine. Files are named through Wine's Z: drive; the gauges
# come from the default folder, gauges beside panelhost.exe.
set(all_modules climb engine modepanel talvik throttlearm)
set(panelhost ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX} ${GAUGE_DIST_DIR}/panelhost.exe)
set(check_run ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/check-run.sh)
set(scripts ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts)
set(examples ${CMAKE_SOURCE_DIR}/examples)
set(designer_out ${CMAKE_CURRENT_BINARY_DIR}/designer-out)

# panelhost_wine_test(NAME [STATUS N] [STDOUT FILE] [EXPECT REGEX...] [ERROR REGEX]
#                     [FRESH DIR...] ARGS panelhost arguments...)
# ERROR: standard error is that one line. FRESH folders are emptied before the run. Every run writes under designer_out,
# never beside the scripts in the source tree.
function(panelhost_wine_test name)
    cmake_parse_arguments(T "" "STATUS;STDOUT;ERROR" "EXPECT;FRESH;ARGS" ${ARGN})
    set(checks --status ${T_STATUS})
    if(NOT T_STATUS)
        set(checks --status 0)
    endif()
    if(T_STDOUT)
        list(APPEND checks --stdout ${T_STDOUT})
    endif()
    foreach(re ${T_EXPECT})
        list(APPEND checks --expect ${re})
    endforeach()
    if(T_ERROR)
        list(APPEND checks --error ${T_ERROR})
    endif()
    foreach(dir ${T_FRESH})
        list(APPEND checks --fresh ${dir})
    endforeach()
    add_test(NAME ${name} COMMAND ${check_run} ${checks} -- ${panelhost} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES LABELS wine TIMEOUT 300)
endfunction()

panelhost_wine_test(panelhost_example_hdg_click
    FRESH ${designer_out}/hdg-click
    ARGS run Z:${examples}/hdg-click.script --out-dir Z:${designer_out}/hdg-click)
panelhost_wine_test(panelhost_example_aircraft
    FRESH ${designer_out}/aircraft
    ARGS run Z:${examples}/aircraft.script --out-dir Z:${designer_out}/aircraft)
panelhost_wine_test(panelhost_example_aircraft_flight
    FRESH ${designer_out}/aircraft-flight
    ARGS play Z:${examples}/aircraft.cfg Z:${examples}/aircraft-flight.csv --window 1
         --out-dir Z:${designer_out}/aircraft-flight)
panelhost_wine_test(panelhost_script_fails_at_its_line STATUS 1
    ERROR "hdg-click-fails\\.script:8: expected text \"HDG\", found \"   \"$"
    ARGS run Z:${scripts}/hdg-click-fails.script --out-dir Z:${designer_out}/hdg-click-fails)
panelhost_wine_test(panelhost_script_syntax_error STATUS 2
    ERROR "bad-syntax\\.script:4: expected \"on\" or \"off\" after fail 20, found \"maybe\"$"
    ARGS run Z:${scripts}/bad-syntax.script --out-dir Z:${designer_out}/bad-syntax)
panelhost_wine_test(panelhost_panel_bad_line STATUS 2
    ERROR "scripts/bad-line\\.cfg:2: expected \"module!Gauge Name, x, y\"$"
    ARGS run Z:${scripts}/bad-line.script --out-dir Z:${designer_out}/bad-line)
panelhost_wine_test(panelhost_panel_unknown_gauge STATUS 1
    ERROR "scripts/bad-gauge\\.cfg:4: .*talvik\\.gau has no gauge \"Talvik\"; its gauges are \"talvik\"$"
    ARGS run Z:${scripts}/bad-gauge.script --out-dir Z:${designer_out}/bad-gauge)
panelhost_wine_test(panelhost_panel_unknown_module STATUS 1
    ERROR "climb\\.cfg:6: unknown module \"climb\": there is no .*/nowhere/climb\\.gau \\(there is no folder .*/nowhere\\)$"
    ARGS play Z:${examples}/climb.cfg Z:${examples}/climb-trace.csv --gauges Z:${designer_out}/nowhere
         --out-dir Z:${designer_out}/unused)
panelhost_wine_test(panelhost_window_too_large STATUS 1
    ERROR "too-large\\.script:5: the window would be 32768 x 32768 pixels, more than one picture may have \\(8192 x 8192, 67108864 pixels\\)$"
    ARGS run Z:${scripts}/too-large.script --out-dir Z:${designer_out}/too-large)

# Pictures beyond the ceiling are refused before anything is drawn, each with
# one line: a scale whose size wraps a 32-bit number, one that would need gigabytes,
# one just past the ceiling, and a panel window larger than any picture. The
# largest window there is is drawn.
set(picture_limit "more than one picture may have \\(8192 x 8192, 67108864 pixels\\)$")
set(climb_gau ${GAUGE_DIST_DIR}/gauges/climb.gau)
foreach(scale_case "445.82|65536" "100|14700" "60|8820" "56|8232")
    string(REPLACE "|" ";" scale_case "${scale_case}")
    list(GET scale_case 0 scale)
    list(GET scale_case 1 side)
    panelhost_wine_test(panelhost_scale_limit_${scale} STATUS 1
        ERROR "climb\\.gau: ZEL CLIMB at --scale ${scale} would be ${side} x ${side} pixels, ${picture_limit}"
        ARGS render Z:${climb_gau} "ZEL CLIMB" --scale ${scale} --out Z:${designer_out}/scale-limit.png)
endforeach()
panelhost_wine_test(panelhost_size_mm_limit STATUS 2
    ERROR "too-large-window\\.cfg:3: expected size_mm of at most 67108864 pixels \\(8192 x 8192\\), found \"16384,16384\"$"
    ARGS play Z:${scripts}/too-large-window.cfg Z:${examples}/climb-trace.csv --out-dir Z:${designer_out}/unused)
panelhost_wine_test(panelhost_largest_window
    FRESH ${designer_out}/largest-window
    ARGS run Z:${scripts}/largest-window.script --out-dir Z:${designer_out}/largest-window)

# Names Windows opens as devices, and what is not a regular file, are refused
# for reading and for writing with a hint to rename them: nothing hangs, nothing
# reports a success it did not have.
set(device_hint "is a device on Windows, not a file: rename the file$")
panelhost_wine_test(panelhost_device_script STATUS 1
    ERROR "scripts/nul\\.script: \"nul\" ${device_hint}"
    ARGS run Z:${scripts}/nul.script)
panelhost_wine_test(panelhost_device_trace STATUS 1
    ERROR "/aux\\.csv: \"aux\" ${device_hint}"
    ARGS play Z:${examples}/climb.cfg Z:${designer_out}/aux.csv --out-dir Z:${designer_out}/unused)
panelhost_wine_test(panelhost_device_panel STATUS 1
    ERROR "/CON\\.cfg: \"CON\" ${device_hint}"
    ARGS play Z:${designer_out}/CON.cfg Z:${examples}/climb-trace.csv --out-dir Z:${designer_out}/unused)
panelhost_wine_test(panelhost_device_model STATUS 1
    ERROR "/Com1\\.txt: \"Com1\" ${device_hint}"
    ARGS render Z:${climb_gau} "ZEL CLIMB" --model Z:${designer_out}/Com1.txt --out Z:${designer_out}/unused.png)
panelhost_wine_test(panelhost_device_out STATUS 1
    ERROR "/lpt1\\.png: \"lpt1\" ${device_hint}"
    ARGS render Z:${climb_gau} "ZEL CLIMB" --out Z:${designer_out}/lpt1.png)
panelhost_wine_test(panelhost_device_snapshot STATUS 1
    ERROR "device-snapshot\\.script:4: .*/nul\\.png: \"nul\" ${device_hint}"
    ARGS run Z:${scripts}/device-snapshot.script --out-dir Z:${designer_out}/device-snapshot)
panelhost_wine_test(panelhost_device_module STATUS 1
    ERROR "device-module\\.script:2: .*/gauges/con\\.gau: \"con\" ${device_hint}"
    ARGS run Z:${scripts}/device-module.script)
panelhost_wine_test(panelhost_folder_as_script STATUS 1
    ERROR "/tests/scripts: is a folder, not a file$"
    ARGS run Z:${scripts})
# A snapshot named from the drive's root ("/dir/a.png", which Windows does not
# count as absolute) is written as it stands, as an absolute one is: no folder
# is made for it, and one that is missing is an error.
set(rooted_missing ${designer_out}/rooted-snapshot/missing)
file(WRITE ${designer_out}/rooted-snapshot.script
     "gauge climb!ZEL CLIMB at 0,0\ncycles 1\nsnapshot ${rooted_missing}/a.png\n")
panelhost_wine_test(panelhost_snapshot_from_the_root STATUS 1 FRESH ${designer_out}/rooted-snapshot
    ERROR "rooted-snapshot\\.script:3: .*rooted-snapshot/missing/a\\.png"
    ARGS run Z:${designer_out}/rooted-snapshot.script --out-dir Z:${designer_out}/rooted-snapshot/out)
panelhost_wine_test(panelhost_numbers_never_octal
    ARGS run Z:${scripts}/leading-zeros.script --set 010=1 --out-dir Z:${designer_out}/leading-zeros)
panelhost_wine_test(panelhost_numbers_never_octal_fails STATUS 1
    ERROR "leading-zeros\\.script:4: expected variable 8 = 0, found 1$"
    ARGS run Z:${scripts}/leading-zeros.script --set 010=1 --set 8=1 --out-dir Z:${designer_out}/leading-zeros)

# A syntax error in the simulator model file is one in a file the user writes
# (exit 2); a picture name for another format than PNG is the user's mistake
# too; a module written with ".gau" is the module itself.
panelhost_wine_test(panelhost_model_syntax_error STATUS 2
    ERROR "scripts/bad-model\\.txt:3: unknown action \"flip\" \\(toggle, add or set\\)$"
    ARGS render Z:${climb_gau} "ZEL CLIMB" --model Z:${scripts}/bad-model.txt --out Z:${designer_out}/unused.png)
panelhost_wine_test(panelhost_out_not_png STATUS 2
    ERROR "/climb\\.jpg: pictures are written as PNG: name the file FILE\\.png$"
    ARGS render Z:${climb_gau} "ZEL CLIMB" --out Z:${designer_out}/climb.jpg)
panelhost_wine_test(panelhost_snapshot_not_png STATUS 2
    ERROR "jpg-snapshot\\.script:4: .*/climb\\.jpg: pictures are written as PNG: name the file FILE\\.png$"
    ARGS run Z:${scripts}/jpg-snapshot.script --out-dir Z:${designer_out}/jpg-snapshot)
panelhost_wine_test(panelhost_module_with_extension
    FRESH ${designer_out}/gau-extension
    ARGS run Z:${scripts}/gau-extension.script --out-dir Z:${designer_out}/gau-extension)
# A new designer's mistakes, one table: each first line whole, naming the
# designer's own files by the relative paths typed.
add_test(NAME panelhost_refusals
    COMMAND ${scripts}/refusals-test.sh ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
        ${GAUGE_DIST_DIR}/panelhost.exe ${designer_out}/refusals)
set_tests_properties(panelhost_refusals PROPERTIES LABELS wine TIMEOUT 300)
panelhost_wine_test(panelhost_command_line_mistake STATUS 2
    EXPECT "^panelhost: play wants --out-dir DIR$" "^usage: panelhost play PANEL.cfg TRACE.csv --out-dir DIR"
           "^       panelhost play --help$"
    ARGS play a.cfg b.csv)
panelhost_wine_test(panelhost_help_per_command
    EXPECT "^usage: panelhost inspect MODULE.gau \\[--json\\] \\[--set ID=VALUE\\]\\.\\.\\." "^exit codes: 0 done"
           "^  --json +the same as JSON$"
    ARGS inspect --help)
panelhost_wine_test(panelhost_bench_help_lists_its_options
    EXPECT "^usage: panelhost bench \\[PANEL.cfg\\] \\[--gauges DIR\\]" "^  --seconds S +time per figure \\(default 0.5\\)$"
           "^  --window N +the panel.cfg's \\[WindowN\\]"
    ARGS bench --help)

# The script examples of both READMEs, run as they stand there.
set(readme_script ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/readme-script.sh)
add_test(NAME panelhost_readme_example
    COMMAND ${readme_script} ${CMAKE_SOURCE_DIR}/README.md "panel panel.cfg" ${designer_out}/readme
            ${examples}/panel.cfg -- ${panelhost} run Z:${designer_out}/readme/readme.script)
add_test(NAME panelhost_designer_readme_example
    COMMAND ${readme_script} ${CMAKE_CURRENT_SOURCE_DIR}/designer/README.md "# hdg.script"
            ${designer_out}/designer-readme -- ${panelhost} run Z:${designer_out}/designer-readme/readme.script)
set_tests_properties(panelhost_readme_example panelhost_designer_readme_example PROPERTIES
    LABELS wine TIMEOUT 300)

# Placed for real, every form of gauge line; the snapshots are checked below.
panelhost_wine_test(panelhost_panel_placement
    FRESH ${designer_out}/placement
    ARGS run Z:${scripts}/placement.script --out-dir Z:${designer_out}/placement)
set_tests_properties(panelhost_panel_placement PROPERTIES FIXTURES_SETUP designer_placement)

panelhost_wine_test(panelhost_play_trace
    FRESH ${designer_out}/climb-trace
    ARGS play Z:${examples}/climb.cfg Z:${examples}/climb-trace.csv --out-dir Z:${designer_out}/climb-trace)
set_tests_properties(panelhost_play_trace PROPERTIES FIXTURES_SETUP designer_trace)

panelhost_wine_test(panelhost_inspect_climb_text
    EXPECT "^  gauge 1: \"ZEL CLIMB\"$" "^      source: \\(given at install\\)$"
    ARGS inspect Z:${GAUGE_DIST_DIR}/gauges/climb.gau)
panelhost_wine_test(panelhost_inspect_climb_json STDOUT ${designer_out}/climb.json
    ARGS inspect Z:${GAUGE_DIST_DIR}/gauges/climb.gau --json)
set_tests_properties(panelhost_inspect_climb_json PROPERTIES FIXTURES_SETUP designer_inspect)

# Each module's survey by inspect, turned into a script that checks every
# element by the name inspect gave it, with the value inspect saw.
add_executable(survey_script_writer tests/survey_script_writer.cpp)
target_link_libraries(survey_script_writer PRIVATE inspect_json_reader project_warnings)
foreach(m ${all_modules})
    set(survey ${designer_out}/survey/${m})
    panelhost_wine_test(panelhost_survey_${m}_inspect STDOUT ${survey}.json
        ARGS inspect Z:${GAUGE_DIST_DIR}/gauges/${m}.gau --json)
    add_test(NAME panelhost_survey_${m}_write COMMAND survey_script_writer ${survey}.json ${m} ${survey}.script)
    panelhost_wine_test(panelhost_survey_${m}_run ARGS run Z:${survey}.script --out-dir Z:${survey})
    set_tests_properties(panelhost_survey_${m}_inspect PROPERTIES FIXTURES_SETUP survey_${m}_json)
    set_tests_properties(panelhost_survey_${m}_write PROPERTIES
        FIXTURES_REQUIRED survey_${m}_json FIXTURES_SETUP survey_${m}_script)
    set_tests_properties(panelhost_survey_${m}_run PROPERTIES FIXTURES_REQUIRED survey_${m}_script)
endforeach()

# What those wrote, read natively: sizes and pixels of the placed gauges, the
# frames of the trace, the inspection against climb's own records.
# render PANEL.cfg against a script that loads the panel, sets and snapshots.
panelhost_wine_test(panelhost_render_panel_by_script
    FRESH ${designer_out}/render-panel
    ARGS run Z:${scripts}/render-panel.script --out-dir Z:${designer_out}/render-panel)
panelhost_wine_test(panelhost_render_panel
    ARGS render Z:${examples}/panel.cfg --set 106=1 --out Z:${designer_out}/render-panel/panel-by-render.png)
set_tests_properties(panelhost_render_panel PROPERTIES
    FIXTURES_REQUIRED designer_render_panel_folder FIXTURES_SETUP designer_render_panel)
set_tests_properties(panelhost_render_panel_by_script PROPERTIES FIXTURES_SETUP designer_render_panel_folder)
panelhost_wine_test(panelhost_render_panel_mistakes STATUS 1
    ERROR "examples/panel\\.cfg: no window 4 \\(the windows are 0\\)$"
    ARGS render Z:${examples}/panel.cfg --window 4 --out Z:${designer_out}/unused.png)

# The progress line of a long play: on a terminal only, blanked at the end.
add_test(NAME panelhost_progress_on_a_terminal_only
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/progress-test.sh ${designer_out}/progress
            ${examples}/climb.cfg ${panelhost})
set_tests_properties(panelhost_progress_on_a_terminal_only PROPERTIES LABELS wine TIMEOUT 300)

add_executable(panelhost_output_check tests/panelhost_output_check.cpp)
target_link_libraries(panelhost_output_check PRIVATE designer host_stb climb_records fake_panels
    inspect_json_reader GTest::gtest GTest::gtest_main project_warnings)
target_compile_definitions(panelhost_output_check PRIVATE
    DESIGNER_OUT="${designer_out}" CLIMB_TRACE="${examples}/climb-trace.csv")
add_test(NAME panelhost_output_check COMMAND panelhost_output_check)
set_tests_properties(panelhost_output_check PROPERTIES
    FIXTURES_REQUIRED "designer_placement;designer_trace;designer_inspect;designer_render_panel")

# A panel holding each module twice, from its file and from a copy under
# another name, draws each gauge exactly as the same panel with one.
add_test(NAME panelhost_two_copies
    COMMAND ${scripts}/two-copies.sh ${GAUGE_DIST_DIR}/gauges ${examples}/panel.cfg ${designer_out}/two-copies
            ${panelhost})
set_tests_properties(panelhost_two_copies PROPERTIES LABELS wine TIMEOUT 300)
