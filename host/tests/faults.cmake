# Modules that fault or hang, and damaged copies of a shipped module: each case
# is panelhost.exe under Wine with the one line it must print and its exit code.
# None may end in a crash dump, a hang or a success.
set(misbehaving_dir ${GAUGE_WIN32_BUILD_DIR}/host)
set(faults_out ${CMAKE_CURRENT_BINARY_DIR}/faults-out)

# name | module | the line on standard error (after "panelhost: ", the module's path)
set(fault_cases
    "init_faults|init_faults|module_init: access violation reading 0x00000033"
    "init_hangs|init_hangs|module_init: did not return within 1 s"
    "update_faults|update_faults|Misbehaving: update_routine: access violation reading 0x00000033"
    "update_hangs|update_hangs|Misbehaving: update_routine: did not return within 1 s"
    "callback_faults|callback_faults|Misbehaving: value_callback of element #2: access violation writing 0x00000010"
    "callback_hangs|callback_hangs|Misbehaving: value_callback of element #2: did not return within 1 s")
foreach(case ${fault_cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 module)
    list(GET fields 2 message)
    string(REGEX REPLACE "([.#()])" "\\\\\\1" message_re "${message}")
    panelhost_wine_test(panelhost_module_${name} STATUS 1
        ERROR "^panelhost: Z:.*/${module}\\.gau: ${message_re}$"
        ARGS render Z:${misbehaving_dir}/${module}.gau Misbehaving --call-timeout 1
             --out Z:${faults_out}/${name}.png)
endforeach()

# One module that faults among good ones: the benchmark leaves it out and goes on.
set(bench_gauges ${faults_out}/bench-gauges)
add_test(NAME panelhost_bench_gauges_with_a_faulting_module
    COMMAND bash -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp \"$2\" \"$3\" \"$1\"" copy
            ${bench_gauges} ${GAUGE_DIST_DIR}/gauges/climb.gau ${misbehaving_dir}/update_faults.gau)
set_tests_properties(panelhost_bench_gauges_with_a_faulting_module PROPERTIES
    FIXTURES_SETUP bench_with_a_faulting_module)
panelhost_wine_test(panelhost_bench_leaves_out_a_faulting_module
    EXPECT "update_faults\\.gau: Misbehaving: update_routine: access violation reading 0x00000033 \\(left out\\)$"
           "^climb +ZEL CLIMB +[0-9]+ +[0-9]+$" "^whole panel +1 gauges"
    ARGS bench --gauges Z:${bench_gauges} --seconds 0.05)
set_tests_properties(panelhost_bench_leaves_out_a_faulting_module PROPERTIES
    FIXTURES_REQUIRED bench_with_a_faulting_module)
