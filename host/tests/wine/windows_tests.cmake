# The Windows side of the end-to-end tests: a test program built from the host's
# core and Windows layer, and two small DLLs that the loader must refuse.
add_windows_test(host_wine_test
    tests/wine/host_wine_test.cpp
    tests/wine/shipped_module.cpp
    tests/wine/panel_wine_test.cpp
    tests/wine/engine_host_test.cpp
    tests/wine/modepanel_host_test.cpp
    tests/wine/talvik_host_test.cpp
    tests/wine/throttlearm_host_test.cpp
    tests/wine/pixel_hash_test.cpp
    win32/win32_platform.cpp)
target_link_libraries(host_wine_test PRIVATE host_core)
target_include_directories(host_wine_test PRIVATE win32 tests/wine)

foreach(dll no_exports wrong_id)
    add_library(host_${dll} SHARED tests/wine/${dll}_dll.cpp)
    target_link_libraries(host_${dll} PRIVATE frame_headers project_warnings)
    target_link_options(host_${dll} PRIVATE -static)
    set_target_properties(host_${dll} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${dll})
endforeach()
add_dependencies(host_wine_test host_no_exports host_wrong_id)
