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
    tests/wine/fault_guard_test.cpp
    win32/win32_platform.cpp
    win32/fault_guard.cpp)
target_link_libraries(host_wine_test PRIVATE host_core)
target_include_directories(host_wine_test PRIVATE win32 tests/wine)

foreach(dll no_exports wrong_id)
    add_library(host_${dll} SHARED tests/wine/${dll}_dll.cpp)
    target_link_libraries(host_${dll} PRIVATE frame_headers project_warnings)
    target_link_options(host_${dll} PRIVATE -static)
    set_target_properties(host_${dll} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${dll})
endforeach()
add_dependencies(host_wine_test host_no_exports host_wrong_id)

# Another build of throttlearm.gau, for the live window's hot reload test: the
# same records, its two bitmaps swapped, so that the window's picture changes.
set(other_build_dir ${CMAKE_SOURCE_DIR}/throttlearm)
add_library(view_other_throttlearm SHARED
    ${other_build_dir}/throttlearm_records.cpp
    ${other_build_dir}/throttlearm_switch.cpp
    ${FRAME_EXPORTS}
    tests/view/throttlearm_other_build.rc)
target_link_libraries(view_other_throttlearm PRIVATE frame gauge_module_flags project_warnings)
target_include_directories(view_other_throttlearm PRIVATE ${other_build_dir} ${GAUGE_ART_DIR}/throttlearm)
set_target_properties(view_other_throttlearm PROPERTIES
    PREFIX "" SUFFIX ".gau" OUTPUT_NAME throttlearm
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/view-other-build"
    LINK_DEPENDS ${GAUGE_MODULE_LINKER_SCRIPT})
# Linked and finished as the shipped module is.
gauge_module_image_base(throttlearm other_base)
target_link_options(view_other_throttlearm PRIVATE -Wl,--disable-auto-image-base -Wl,--image-base,${other_base})
add_custom_command(TARGET view_other_throttlearm POST_BUILD
    COMMAND ${GAUGE_TOOL_DIR}/module_finish $<TARGET_FILE:view_other_throttlearm>
    VERBATIM)

# Modules whose code faults or hangs in one chosen place, for the fault guard
# and the watchdog (tests/faults.cmake runs panelhost.exe on them).
set(misbehaviours init_faults init_hangs update_faults update_hangs callback_faults callback_hangs
    entry_faults table_changed elements_changed children_changed mouse_rect_changed
    register_uninstalled direction_flag float_state stack_overflows detach_hangs text_overrun
    huge_mouse_boxes faults_then_detach_hangs callback_sleeps_forever callback_sleeps_in_loop
    callback_loops_on_heap callback_exits init_exits entry_exits update_ends_thread)
set(misbehaviour_number 1)
foreach(behaviour ${misbehaviours})
    add_library(host_${behaviour} SHARED tests/wine/misbehaving_module.cpp tests/wine/misbehaving_module.rc
                ${CMAKE_SOURCE_DIR}/frame/import_table.cpp ${CMAKE_SOURCE_DIR}/frame/module.def)
    target_link_libraries(host_${behaviour} PRIVATE frame_headers project_warnings)
    target_link_options(host_${behaviour} PRIVATE -static)
    target_compile_definitions(host_${behaviour} PRIVATE MISBEHAVIOUR=${misbehaviour_number})
    set_target_properties(host_${behaviour} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${behaviour})
    add_dependencies(host_wine_test host_${behaviour})
    math(EXPR misbehaviour_number "${misbehaviour_number} + 1")
endforeach()
