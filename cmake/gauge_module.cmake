# add_gauge_module(NAME
#     DESCRIPTION  what the module is, for its version resource
#     SOURCES      module sources (records and callbacks), shared by both builds
#     ARTWORK      sources of the module's artwork tool (native)
#     RC           the resource script (Windows); it finds the drawn bitmaps by file name
#                  and includes "version_info.rc", made from cmake/version_info.rc.in
#     NATIVE_TESTS unit tests of the module sources, linked with a fake host table
#     FILE_TESTS   native tests that read the built NAME.gau as a file
#     WINE_TESTS   tests built for Windows that load NAME.gau under Wine
#     WIN32_SOURCES sources of the Windows module alone (its platform layer)
#     FOLDER       the folder of GAUGE_DIST_DIR it goes into (default gauges; the
#                  optional extras go into extras))
#
# Native build: NAME_records, the module's sources as a library (the records and
# callbacks under the sanitizers, with the frame), which NAME_test and any other
# test of the records link; NAME_artwork draws the bitmaps into GAUGE_ART_DIR/NAME;
# the tests are registered with CTest, the file and Wine ones reading GAUGE_DIST_DIR.
# Windows build: GAUGE_DIST_DIR/gauges/NAME.gau, and the Wine test programs.

set(GAUGE_MODULE_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gauge_module.ld)

# Each module's preferred load address. A loader that finds it taken moves the
# module (its base relocations say how), so these only decide how often that
# happens. They are distinct, so that the five never push each other aside, and
# lie in one band of 1 MiB slots, each larger than its module's image, clear of
# where a process's other modules usually sit: the program at 0x00400000, the
# DLLs linked without a base of their own at 0x10000000, the system and runtime
# DLLs of the NT line of Windows from about 0x50000000 up to 2 GiB, and those of
# Windows 9x above 2 GiB. Fixed here rather than taken from the linker, whose own
# choice hashes the output path, so that two build folders give the same files.
# A file test holds the shipped modules to this band and to their slots.
set(GAUGE_MODULE_BASES
    # module       preferred base
    climb          0x3A100000
    engine         0x3A200000
    modepanel      0x3A300000
    talvik         0x3A400000
    throttlearm    0x3A500000
    panelfeed      0x3A600000)
set(GAUGE_MODULE_BASE_BAND 0x3A000000 0x3B000000)
set(GAUGE_MODULE_SLOT_SIZE 0x100000)

# How far a second link of every module lies from its preferred base, for the
# proof that its relocation table is complete (testing/pe_file): both high
# bytes of every address in the image differ between the two links.
set(GAUGE_MODULE_OTHER_BASE_DELTA 0x12340000)

function(gauge_module_image_base name out_var)
    list(FIND GAUGE_MODULE_BASES ${name} at)
    if(at EQUAL -1)
        message(FATAL_ERROR "Module ${name} has no preferred base in GAUGE_MODULE_BASES (cmake/gauge_module.cmake)")
    endif()
    math(EXPR at "${at} + 1")
    list(GET GAUGE_MODULE_BASES ${at} base)
    set(${out_var} ${base} PARENT_SCOPE)
endfunction()

add_library(gauge_module_flags INTERFACE)
if(GAUGE_TARGET STREQUAL "win32")
    target_compile_options(gauge_module_flags INTERFACE
        $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
        $<$<COMPILE_LANGUAGE:C,CXX>:
            -O2 -ffreestanding -fno-stack-protector -mno-stack-arg-probe
            -fno-asynchronous-unwind-tables -fno-unwind-tables
            -fno-tree-loop-distribute-patterns
            # Double arithmetic rounded exactly as the native build's: SSE2, not
            # x87 80-bit intermediates.
            -msse2 -mfpmath=sse>)
    target_link_options(gauge_module_flags INTERFACE
        -nostdlib -nostartfiles -Wl,-e,_DllMain@12
        -Wl,--subsystem,windows:4.0
        -Wl,--major-os-version,4 -Wl,--minor-os-version,0
        -Wl,--disable-auto-import -Wl,--no-seh
        # Three sections instead of eight (the script says why each merge is safe).
        -Wl,-T,${GAUGE_MODULE_LINKER_SCRIPT})
    target_link_libraries(gauge_module_flags INTERFACE kernel32 user32 gcc)
endif()

# Links TARGET from the module's sources (the caller's GM_ arguments) as
# OUTPUT_DIR/NAME.gau with its preferred load address at BASE, and finishes it.
function(link_gauge_module target name base output_dir)
    add_library(${target} SHARED ${GM_SOURCES} ${GM_WIN32_SOURCES} ${FRAME_EXPORTS} ${GM_RC})
    target_link_libraries(${target} PRIVATE frame gauge_module_flags project_warnings)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${art_dir} ${version_dir})
    set_target_properties(${target} PROPERTIES
        PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${name} ARCHIVE_OUTPUT_NAME ${target}
        RUNTIME_OUTPUT_DIRECTORY "${output_dir}"
        LINK_DEPENDS "${GAUGE_MODULE_LINKER_SCRIPT};${GAUGE_TOOL_DIR}/module_finish")
    target_link_options(${target} PRIVATE -Wl,--disable-auto-image-base -Wl,--image-base,${base})
    # Points the data directories at the merged tables and drops the symbols.
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${GAUGE_TOOL_DIR}/module_finish $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

function(add_gauge_module name)
    cmake_parse_arguments(GM "" "RC;DESCRIPTION;FOLDER"
                          "SOURCES;WIN32_SOURCES;ARTWORK;NATIVE_TESTS;FILE_TESTS;WINE_TESTS" ${ARGN})
    if(NOT GM_FOLDER)
        set(GM_FOLDER gauges)
    endif()
    set(art_dir "${GAUGE_ART_DIR}/${name}")
    set(art_stamp "${art_dir}/drawn.stamp")
    set(module_file "${GAUGE_DIST_DIR}/${GM_FOLDER}/${name}.gau")

    if(GAUGE_TARGET STREQUAL "native")
        if(GM_ARTWORK)
            add_executable(${name}_artwork ${GM_ARTWORK})
            # The artwork reads the module's geometry, as its records do.
            target_include_directories(${name}_artwork PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
            target_link_libraries(${name}_artwork PRIVATE artwork project_warnings)
            add_custom_command(
                OUTPUT ${art_stamp}
                COMMAND ${name}_artwork ${art_dir}
                COMMAND ${CMAKE_COMMAND} -E touch ${art_stamp}
                DEPENDS ${name}_artwork
                COMMENT "Drawing the ${name} bitmaps")
            add_custom_target(${name}_art ALL DEPENDS ${art_stamp})
        endif()

        add_library(${name}_records STATIC ${GM_SOURCES})
        target_include_directories(${name}_records PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name}_records PUBLIC frame PRIVATE project_warnings)

        if(GM_NATIVE_TESTS)
            add_native_test(${name}_test ${GM_NATIVE_TESTS})
            target_link_libraries(${name}_test PRIVATE ${name}_records fake_panels)
        endif()
        if(GM_FILE_TESTS)
            add_executable(${name}_file_test ${GM_FILE_TESTS})
            target_link_libraries(${name}_file_test PRIVATE pe_file gauge_version GTest::gtest
                                  GTest::gtest_main sanitizers project_warnings)
            target_include_directories(${name}_file_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
            target_compile_definitions(${name}_file_test PRIVATE
                MODULE_FILE="${module_file}")
            gtest_discover_tests(${name}_file_test DISCOVERY_MODE PRE_TEST)
        endif()
        if(GM_WINE_TESTS)
            # At its preferred base, and moved: the program takes that base first.
            add_wine_test(${name}_wine ${name}/${name}_wine_test.exe ${module_file})
            add_wine_test(${name}_wine_moved ${name}/${name}_wine_test.exe ${module_file} --away-from-home)
        endif()
    else()
        set(version_dir "${CMAKE_CURRENT_BINARY_DIR}/version")
        configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in
                       ${version_dir}/version_info.rc @ONLY)
        gauge_module_image_base(${name} image_base)
        math(EXPR other_base "${image_base} + ${GAUGE_MODULE_OTHER_BASE_DELTA}" OUTPUT_FORMAT HEXADECIMAL)
        # The shipped module, and the same sources linked at another base, whose
        # image every relocated word tells apart from the shipped one's.
        link_gauge_module(${name} ${name} ${image_base} "${GAUGE_DIST_DIR}/${GM_FOLDER}")
        link_gauge_module(${name}_at_other_base ${name} ${other_base}
                          "${CMAKE_CURRENT_BINARY_DIR}/other-base")
        if(GM_RC)
            set_source_files_properties(${GM_RC} PROPERTIES OBJECT_DEPENDS ${art_stamp})
        endif()
        if(GM_WINE_TESTS)
            add_windows_test(${name}_wine_test ${GM_WINE_TESTS})
            target_link_libraries(${name}_wine_test PRIVATE frame_headers wine_support placement_tests)
            target_include_directories(${name}_wine_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
        endif()
    endif()
endfunction()
