/*
 * Builds the readable name of a call, leaving out the gauge or element when absent.
 */
#include "module_call.h"

namespace host {

std::string ModuleCall::what() const {
    std::string out;
    if (gauge != nullptr) out = *gauge + ": ";
    out += routine;
    if (element > 0) out += std::string(" of ") + element_kind + " #" + std::to_string(element);
    return out;
}

}  // namespace host
