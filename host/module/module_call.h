#pragma once

#include <cstddef>
#include <string>

namespace host {

// A call into a module's code, as its message names it: "climb.gau: ZEL CLIMB:
// value_callback of element #2". Built for every call, so it only points.
struct ModuleCall {
    void* module = nullptr;              // the module whose code runs
    const std::string* file = nullptr;   // its file, as the user named it
    const std::string* gauge = nullptr;  // the gauge, or null (module_init, module_deinit)
    const char* routine = "";  // "update_routine", "value_callback", "mouse_function", ...
    size_t element = 0;        // the element's number in tree order from 1; 0 none
    const char* element_kind = "element";  // what `element` counts: "element", "mouse record"
    std::string what() const;              // "ZEL CLIMB: value_callback of element #2"
};

}  // namespace host
