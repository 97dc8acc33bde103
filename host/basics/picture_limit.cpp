/*
 * Tests a picture's computed size against the limits while it is still floating point, and turns a
 * refusal into an Error that quotes the size.
 */
#include "picture_limit.h"

#include <cmath>

#include "error.h"

namespace host {

bool picture_fits(double width, double height) {
    if (!(width >= 0) || !(height >= 0)) return false;  // also not-a-number
    // 40000 x 10 fails here though it has only 400000 pixels; infinity stops here too.
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) return false;
    return std::ceil(width) * std::ceil(height) <= static_cast<double>(MAX_PICTURE_PIXELS);
}

void check_picture_size(double width, double height, const std::string& what,
                        const std::string& file) {
    if (picture_fits(width, height)) return;
    // llround has no defined result for infinite or not-a-number sides, so those print as "?".
    auto whole = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 1e15 ? std::to_string(std::llround(v))
                                                       : std::string("?");
    };
    throw Error{.file = file,
                .message = what + " would be " + whole(width) + " x " + whole(height) +
                           " pixels, more than one picture may have (8192 x 8192, " +
                           std::to_string(MAX_PICTURE_PIXELS) + " pixels)"};
}

}  // namespace host
