# Modules that fault or hang, and damaged copies of a shipped module: each case
# is panelhost.exe under Wine with the one line it must print and its exit code.
# None may end in a crash dump, a hang or a success.
set(misbehaving_dir ${GAUGE_WIN32_BUILD_DIR}/host)

# Splits a table row "A|B|..." into the variables named, one a field.
function(table_row row)
    string(REPLACE "|" ";" row_fields "${row}")
    set(field 0)
    foreach(name ${ARGN})
        list(GET row_fields ${field} value)
        set(${name} "${value}" PARENT_SCOPE)
        math(EXPR field "${field} + 1")
    endforeach()
endfunction()
set(faults_out ${CMAKE_CURRENT_BINARY_DIR}/faults-out)

# panelhost render of one misbehaving module's gauge, with a timeout of 1 s for
# each call; it must end with `status` and a line matching `line_re` on
# `stream` (ERROR: standard error alone; EXPECT: among all it prints).
function(misbehaving_render_test module status stream line_re)
    panelhost_wine_test(panelhost_module_${module} STATUS ${status}
        ${stream} "${line_re}"
        ARGS render Z:${misbehaving_dir}/${module}.gau Misbehaving --call-timeout 1
             --out Z:${faults_out}/${module}.png)
endfunction()

# module | the line on standard error (after "panelhost: ", the module's path)
set(fault_cases
    "entry_faults|cannot be loaded: DllMain: access violation reading 0x00000033"
    "init_faults|module_init: access violation reading 0x00000033"
    "init_hangs|module_init: did not return within 1 s"
    "update_faults|Misbehaving: update_routine: access violation reading 0x00000033"
    "update_hangs|Misbehaving: update_routine: did not return within 1 s"
    "callback_faults|Misbehaving: value_callback of element #2: access violation writing 0x00000010"
    "callback_hangs|Misbehaving: value_callback of element #2: did not return within 1 s"
    "table_changed|the header of gauge 1 at 0x00000100 lies outside the module"
    "children_changed|Misbehaving: the child list of element #1 at 0x00000100 lies outside the module"
    "mouse_rect_changed|Misbehaving: the mouse list at 0x00000100 lies outside the module"
    "detach_hangs|DllMain (unloading): did not return within the call timeout and could not be stopped"
    "faults_then_detach_hangs|Misbehaving: value_callback of element #2: access violation writing 0x00000010"
    "callback_exits|Misbehaving: value_callback of element #2: called ExitProcess"
    "init_exits|module_init: called ExitProcess"
    "entry_exits|DllMain: called ExitProcess"
    "update_ends_thread|Misbehaving: update_routine: the host's thread ended inside this call")
foreach(case ${fault_cases})
    table_row("${case}" module message)
    string(REGEX REPLACE "([.#()])" "\\\\\\1" message_re "${message}")
    misbehaving_render_test(${module} 1 ERROR "^panelhost: Z:.*/${module}\\.gau: ${message_re}$")
endforeach()

# The inspection runs module_init and the install routines too, and walks what
# they left: each changed record is refused by name.
# module | the line on standard error (after the module's path)
set(inspect_fault_cases
    "table_changed|the header of gauge 1 at 0x00000100 lies outside the module"
    "children_changed|Misbehaving: the child list of element #1 at 0x00000100 lies outside the module")
foreach(case ${inspect_fault_cases})
    table_row("${case}" module message)
    string(REGEX REPLACE "([.#()])" "\\\\\\1" message_re "${message}")
    panelhost_wine_test(panelhost_inspect_module_${module} STATUS 1
        ERROR "^panelhost: Z:.*/${module}\\.gau: ${message_re}$"
        ARGS inspect Z:${misbehaving_dir}/${module}.gau)
endforeach()

# Modules that change a record after the host checked it, or leave something
# behind: each ends with the line named among its output and the exit status.
# module | exit status | a line of its output (a regular expression)
set(contained_cases
    "elements_changed|1|^panelhost: Z:.*/elements_changed\\.gau: Misbehaving: the elements list at 0x00000100 lies outside the module$"
    "direction_flag|0|^panelhost: warning: Z:.*/direction_flag\\.gau: Misbehaving: value_callback of element #2 left the direction flag set. the host puts it back after every call$"
    "float_state|0|^panelhost: warning: Z:.*/float_state\\.gau: Misbehaving: value_callback of element #2 left the x87 control word changed, MXCSR's exception masks or rounding changed. the host puts it back after every call$"
    "text_overrun|1|^panelhost: Z:.*/text_overrun\\.gau: Misbehaving: value_callback of element #3: access violation writing 0x[0-9A-F]{8}$"
    "register_uninstalled|0|^panelhost: warning: Misbehaving: mouse_list_register: the list at 0x[0-9A-F]{8} was never installed \\(mouse_list_install\\). it takes no clicks$")
foreach(case ${contained_cases})
    table_row("${case}" module status line_re)
    misbehaving_render_test(${module} ${status} EXPECT "${line_re}")
endforeach()

# Callbacks that hang inside the system: one wait that never ends, a sleep of
# a millisecond at a time, heap memory taken and given back. Each is stopped in
# its own code when the watchdog finds it there, or else ends the process after
# the grace; either way with one line and exit status 1, never a hang.
# module | the end of its line on standard error (a regular expression)
set(system_hang_cases
    "callback_sleeps_forever|the call timeout and could not be stopped"
    "callback_sleeps_in_loop|(1 s|the call timeout and could not be stopped)"
    "callback_loops_on_heap|(1 s|the call timeout and could not be stopped)")
foreach(case ${system_hang_cases})
    # Split at the first bar only: the expression has bars of its own.
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} module)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${case}" ${bar} -1 end_re)
    misbehaving_render_test(${module} 1 ERROR
        "^panelhost: Z:.*/${module}\\.gau: Misbehaving: value_callback of element #2: did not return within ${end_re}$")
endforeach()

# Mouse boxes a billion pixels across: the overlay outlines what the picture
# shows of them (before, it walked every pixel of each outline).
panelhost_wine_test(panelhost_module_huge_mouse_boxes_outlined
    ARGS render Z:${misbehaving_dir}/huge_mouse_boxes.gau Misbehaving --areas
         --out Z:${faults_out}/huge_mouse_boxes.png)

# Three stack overflows in one process, each contained: the benchmark leaves
# each module out and goes on to the good one.
set(overflow_gauges ${faults_out}/overflow-gauges)
add_test(NAME panelhost_bench_gauges_that_overflow
    COMMAND bash -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp \"$2\" \"$1\" && for n in a b c; do cp \"$3\" \"$1/$n-overflows.gau\"; done" copy
            ${overflow_gauges} ${GAUGE_DIST_DIR}/gauges/climb.gau ${misbehaving_dir}/stack_overflows.gau)
set_tests_properties(panelhost_bench_gauges_that_overflow PROPERTIES
    FIXTURES_SETUP bench_with_overflows)
set(overflow_lines)
foreach(n a b c)
    list(APPEND overflow_lines
        "${n}-overflows\\.gau: Misbehaving: value_callback of element #2: stack overflow at 0x[0-9A-F]{8} \\(left out\\)$")
endforeach()
panelhost_wine_test(panelhost_bench_contains_every_stack_overflow
    EXPECT ${overflow_lines} "^climb +ZEL CLIMB +[0-9]+ +[0-9]+$" "^whole panel +1 gauges"
    ARGS bench --gauges Z:${overflow_gauges} --seconds 0.05)
set_tests_properties(panelhost_bench_contains_every_stack_overflow PROPERTIES
    FIXTURES_REQUIRED bench_with_overflows)

# One module that faults among good ones: the benchmark leaves it out and goes on.
set(bench_gauges ${faults_out}/bench-gauges)
add_test(NAME panelhost_bench_gauges_with_a_faulting_module
    COMMAND bash -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp \"$2\" \"$3\" \"$1\"" copy
            ${bench_gauges} ${GAUGE_DIST_DIR}/gauges/climb.gau ${misbehaving_dir}/update_faults.gau)
set_tests_properties(panelhost_bench_gauges_with_a_faulting_module PROPERTIES
    FIXTURES_SETUP bench_with_a_faulting_module)
panelhost_wine_test(panelhost_bench_leaves_out_a_faulting_module
    EXPECT "update_faults\\.gau: Misbehaving: update_routine: access violation reading 0x00000033 \\(left out\\)$"
           "^climb +ZEL CLIMB +[0-9]+ +[0-9]+$" "^whole panel +1 gauges" "; 0\\.05 s per figure$"
           "^moving cycle +[0-9.]+ x  <= 10 x memcpy +(met|not met)$"
           "^steady cycle +[0-9.]+ x  <= 4 x callbacks +(met|not met) +\\(unguarded [0-9.]+ x\\)$"
           "^composition, scale 4 +[0-9.]+ x  <= 5 x memcpy +(met|not met)$"
           "^play, frames a second +[0-9.]+ x  >= 10 x one thread before +(met|not met)$"
    ARGS bench --gauges Z:${bench_gauges} --seconds 0.05)
set_tests_properties(panelhost_bench_leaves_out_a_faulting_module PROPERTIES
    FIXTURES_REQUIRED bench_with_a_faulting_module)
# Two benches at once in one prefix keep their play frames and panels apart.
add_test(NAME panelhost_bench_twice_at_once
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/run-twice-at-once.sh
            ${panelhost} bench --gauges Z:${bench_gauges} --seconds 0.05)
set_tests_properties(panelhost_bench_twice_at_once PROPERTIES
    LABELS wine TIMEOUT 300 FIXTURES_REQUIRED bench_with_a_faulting_module)

# Damaged copies of the shipped climb.gau, made by tests/hostile_modules.cpp.
add_executable(hostile_modules tests/hostile_modules.cpp)
target_link_libraries(hostile_modules PRIVATE pe_file project_warnings)
set(hostile_dir ${faults_out}/hostile)
add_test(NAME panelhost_hostile_modules_made
    COMMAND bash -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" \"$3\" \"$1\"" make
            ${hostile_dir} $<TARGET_FILE:hostile_modules> ${GAUGE_DIST_DIR}/gauges/climb.gau)
set_tests_properties(panelhost_hostile_modules_made PROPERTIES FIXTURES_SETUP hostile_modules)

# command | damaged copy | what follows "panelhost: ...copy.gau: " on the one line (a regular expression)
set(hostile_cases
    "render|bitmap_claims_13000_square|ZEL CLIMB: bitmap 4096: bitmap size 13000 x 13000 is over the 16777216 pixels a bitmap may have"
    "render|resource_size_out_of_range|ZEL CLIMB: bitmap 4096: resource 4096 \\(2147483632 bytes at 0x[0-9A-F]+\\) lies outside the module's image"
    "render|resource_address_out_of_range|ZEL CLIMB: bitmap 4096: resource 4096 \\([0-9]+ bytes at 0x7FFFFF00\\) lies outside the module's image"
    "render|resource_directory_byte_flipped|ZEL CLIMB: bitmap 4096: the resource directory is damaged: an entry points past its end"
    "render|gauge_table_bit_flipped|the header of gauge 1 at 0x[0-9A-F]{8} lies outside the module"
    "inspect|gauge_table_bit_flipped|the header of gauge 1 at 0x[0-9A-F]{8} lies outside the module"
    "render|elements_list_pointer|ZEL CLIMB: the elements list at 0x00000100 lies outside the module"
    "inspect|elements_list_pointer|ZEL CLIMB: the elements list at 0x00000100 lies outside the module"
    "render|linkage_section_no_access|cannot be loaded: its import directory lies in a section that cannot be read"
    "inspect|resource_section_no_access|cannot be loaded: its relocation directory lies in a section that cannot be read")
foreach(case ${hostile_cases})
    table_row("${case}" command copy message_re)
    if(command STREQUAL "render")
        set(args render Z:${hostile_dir}/${copy}.gau "ZEL CLIMB" --out Z:${faults_out}/${copy}.png)
    else()
        set(args inspect Z:${hostile_dir}/${copy}.gau)
    endif()
    panelhost_wine_test(panelhost_${command}_${copy} STATUS 1
        ERROR "^panelhost: Z:.*/${copy}\\.gau: ${message_re}$"
        ARGS ${args})
    set_tests_properties(panelhost_${command}_${copy} PROPERTIES FIXTURES_REQUIRED hostile_modules)
endforeach()

# Files too large to read, made sparse (five gigabytes that take no room), and
# a module and picture in a folder past the old 260-character limit, named in
# letters outside any one code page.
set(giant_dir ${faults_out}/giant)
set(long_dir ${faults_out}/long-ааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа/путь-bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc-中文)
add_test(NAME panelhost_giant_files_made
    COMMAND bash -c "rm -rf \"$1\" \"$2\" && mkdir -p \"$1\" \"$2\" && truncate -s 5G \"$1/giant.script\" \"$1/giant.csv\" \"$1/giant-model.txt\" && cp \"$3\" \"$2/климат.gau\"" make
            ${giant_dir} ${long_dir} ${GAUGE_DIST_DIR}/gauges/climb.gau)
set_tests_properties(panelhost_giant_files_made PROPERTIES FIXTURES_SETUP giant_files)
set(too_large "is 5368709120 bytes, more than the 67108864 a file may have$")
panelhost_wine_test(panelhost_giant_script_refused STATUS 2
    EXPECT "^panelhost: Z:.*/giant\\.script: ${too_large}"
    ARGS run Z:${giant_dir}/giant.script)
panelhost_wine_test(panelhost_giant_trace_refused STATUS 2
    ERROR "^panelhost: Z:.*/giant\\.csv: ${too_large}"
    ARGS play Z:${examples}/aircraft.cfg Z:${giant_dir}/giant.csv --out-dir Z:${giant_dir}/out)
panelhost_wine_test(panelhost_giant_model_refused STATUS 2
    ERROR "^panelhost: Z:.*/giant-model\\.txt: ${too_large}"
    ARGS render Z:${examples}/aircraft.cfg --model Z:${giant_dir}/giant-model.txt
         --out Z:${giant_dir}/aircraft.png)
panelhost_wine_test(panelhost_long_path_in_any_letters
    FRESH ${long_dir}/картинка.png
    ARGS render Z:${long_dir}/климат.gau "ZEL CLIMB" --out Z:${long_dir}/картинка.png)
add_test(NAME panelhost_long_path_picture_written
    COMMAND test -s ${long_dir}/картинка.png)
set_tests_properties(panelhost_giant_script_refused panelhost_giant_trace_refused
    panelhost_giant_model_refused panelhost_long_path_in_any_letters PROPERTIES
    FIXTURES_REQUIRED giant_files)
set_tests_properties(panelhost_long_path_in_any_letters PROPERTIES FIXTURES_SETUP long_path_picture)
set_tests_properties(panelhost_long_path_picture_written PROPERTIES
    FIXTURES_REQUIRED long_path_picture)
