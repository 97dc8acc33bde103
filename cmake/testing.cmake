# Native tests: GoogleTest, under AddressSanitizer and UndefinedBehaviorSanitizer.
# Windows-side tests: GoogleTest built from Debian's sources with the cross
# compiler, run under Wine by tools/wine/run-wine.sh.

if(GAUGE_TARGET STREQUAL "native")
    find_package(GTest REQUIRED)
    include(GoogleTest)

    add_library(sanitizers INTERFACE)
    if(GAUGE_SANITIZE)
        # float-cast-overflow is not part of GCC's "undefined": a double converted
        # to an integer type that cannot hold it, the likeliest fault of a readout.
        target_compile_options(sanitizers INTERFACE
            -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
            -fno-omit-frame-pointer)
        target_link_options(sanitizers INTERFACE -fsanitize=address,undefined,float-cast-overflow)
    endif()

    set(GAUGE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
    set(GAUGE_RUN_WINE "${CMAKE_SOURCE_DIR}/tools/wine/run-wine.sh")

    # A native unit test, one CTest entry per test case.
    # Native tests keep their scratch files in this build tree, not in the
    # machine's /tmp: two checkouts testing at once would share (and empty)
    # each other's folders.
    set(NATIVE_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
    file(MAKE_DIRECTORY ${NATIVE_TEST_TMPDIR})
    function(add_native_test name)
        add_executable(${name} ${ARGN})
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main sanitizers
                              project_warnings)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                             PROPERTIES ENVIRONMENT "TEST_TMPDIR=${NATIVE_TEST_TMPDIR}/;TMPDIR=${NATIVE_TEST_TMPDIR}")
    endfunction()

    # A test program of the Windows build, run under Wine with its arguments.
    # Arguments naming files are given as Unix paths and passed through Wine's Z: drive.
    function(add_wine_test name exe_relative_path)
        set(args)
        foreach(a ${ARGN})
            if(IS_ABSOLUTE "${a}")
                list(APPEND args "Z:${a}")
            else()
                list(APPEND args "${a}")
            endif()
        endforeach()
        add_test(NAME ${name}
                 COMMAND ${GAUGE_RUN_WINE} ${GAUGE_WINE_PREFIX}
                         ${GAUGE_WIN32_BUILD_DIR}/${exe_relative_path} ${args})
        set_tests_properties(${name} PROPERTIES LABELS wine TIMEOUT 300)
    endfunction()
else()
    if(NOT TARGET gtest)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    endif()

    # A test program to be run under Wine by the native build's CTest.
    function(add_windows_test name)
        add_executable(${name} ${ARGN})
        target_link_libraries(${name} PRIVATE gtest started_threads project_warnings)
        target_link_options(${name} PRIVATE -static)
    endfunction()
endif()
