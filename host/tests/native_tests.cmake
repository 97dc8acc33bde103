# Native unit tests of the host's portable core, under ASan and UBSan. Modules
# are stood in for by records built in the tests and bitmaps held in memory.
add_native_test(host_test
    tests/bitmap_bytes.cpp
    tests/fixture_gauges.cpp
    tests/needle_scale_test.cpp
    tests/mouse_hit_test.cpp
    tests/text_layout_test.cpp
    tests/failures_test.cpp
    tests/dib_test.cpp
    tests/pe_image_bytes.cpp
    tests/pe_image_test.cpp
    tests/module_memory_test.cpp
    tests/record_check_test.cpp
    tests/font_check_test.cpp
    tests/made_font.cpp
    tests/glyph_check_test.cpp
    tests/character_map_check_test.cpp
    tests/pair_kerning_check_test.cpp
    tests/error_test.cpp
    tests/files_test.cpp
    tests/numbers_test.cpp
    tests/text_format_test.cpp
    tests/image_test.cpp
    tests/resample_test.cpp
    tests/simulator_model_test.cpp
    tests/command_line_test.cpp
    tests/command_table_test.cpp
    tests/module_check_test.cpp
    tests/session_test.cpp
    tests/module_fault_test.cpp
    tests/changed_records_test.cpp
    tests/session_drawing_test.cpp
    tests/needle_motion_test.cpp
    tests/needle_draw_test.cpp
    tests/picture_runs_test.cpp
    tests/picture_compare_test.cpp
    tests/png_file_test.cpp)
target_link_libraries(host_test PRIVATE host_core host_command_line frame)
target_include_directories(host_test PRIVATE tests)
target_compile_definitions(host_test PRIVATE
    HOST_MODEL_FILE="${HOST_MODEL_FILE}"
    HOST_README="${CMAKE_CURRENT_SOURCE_DIR}/README.md"
    HOST_TEST_FONT_DIRS="/usr/share/fonts/truetype/liberation|/usr/share/fonts/truetype/dejavu")

# Native benchmarks of a panel cycle and of the drawing kernels (run them from
# an optimised build, e.g. the "bench" preset: build/bench/host/host_cycle_benchmark
# and host_kernel_benchmark).
find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(host_cycle_benchmark tests/bench/cycle_benchmark.cpp tests/fixture_gauges.cpp
                   tests/bitmap_bytes.cpp)
    target_link_libraries(host_cycle_benchmark PRIVATE host_core frame benchmark::benchmark
                          project_warnings)
    target_include_directories(host_cycle_benchmark PRIVATE tests)
    # The drawing kernels, each against a memcpy of the bytes it writes.
    add_executable(host_kernel_benchmark tests/bench/kernel_benchmark.cpp)
    target_link_libraries(host_kernel_benchmark PRIVATE host_core benchmark::benchmark project_warnings)
    target_include_directories(host_kernel_benchmark PRIVATE tests)
endif()

# host/ stays in the house style (make format formats it).
add_test(NAME host_sources_formatted COMMAND bash ${CMAKE_SOURCE_DIR}/tools/format.sh --check)
