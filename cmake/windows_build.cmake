# The Windows build, driven by the native one: once the native tools have drawn
# the artwork and built module_finish, the Windows tree (GAUGE_WIN32_BUILD_DIR) is
# configured with the cross toolchain and built, every time the native build runs
# (its own Ninja decides what is out of date). So one
#   cmake --build --preset native
# builds the modules, panelhost and every test program, and the native CTest's
# Wine tests find what they run.
include(ExternalProject)

set(windows_build_inputs module_finish)
foreach(module climb engine modepanel talvik throttlearm panelfeed)
    list(APPEND windows_build_inputs ${module}_art)
endforeach()

ExternalProject_Add(windows_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${GAUGE_WIN32_BUILD_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DGAUGE_ART_DIR=${GAUGE_ART_DIR}
        -DGAUGE_DIST_DIR=${GAUGE_DIST_DIR}
        -DGAUGE_TOOL_DIR=${GAUGE_TOOL_DIR}
    # As parallel as the native build was asked to be (CMAKE_BUILD_PARALLEL_LEVEL).
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
    BUILD_ALWAYS TRUE
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE TRUE
    USES_TERMINAL_BUILD TRUE
    DEPENDS ${windows_build_inputs})
