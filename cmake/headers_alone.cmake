# Every header compiled alone, each as the whole of a translation unit of its
# own, so that a header that leans on what its includer happened to include
# first fails the build instead of the next person who includes it. Built with
# everything else, so `make test` keeps the headers self-contained.
#
#   headers_alone(TARGET HEADERS h... LINKS lib...)
# TARGET is an object library of one generated source per header; LINKS give
# the include paths and definitions the headers are written against.
function(headers_alone target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINKS")
    set(sources)
    foreach(header IN LISTS arg_HEADERS)
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
        string(MAKE_C_IDENTIFIER ${name} stem)
        set(source ${CMAKE_CURRENT_BINARY_DIR}/headers_alone/${stem}.cpp)
        # Written only when it changes, so a configure rebuilds nothing.
        file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
        list(APPEND sources ${source})
    endforeach()
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PRIVATE ${arg_LINKS} project_warnings)
endfunction()
