// The formatter of native builds: the C library's, which keeps the same
// conventions as the Windows one for the formats the readouts use. Here long is
// wider than int, so the argument follows the format's length modifier.

#include <cstdio>
#include <cstring>

#include "readout_text.h"

int platform_format_int(char* out, const char* format, int32_t value) {
    if (std::strchr(format, 'l') != nullptr) {
        return std::snprintf(out, FORMAT_SCRATCH_SIZE, format, static_cast<long>(value));
    }
    return std::snprintf(out, FORMAT_SCRATCH_SIZE, format, static_cast<int>(value));
}

int platform_format_str(char* out, const char* format, const char* word) {
    return std::snprintf(out, FORMAT_SCRATCH_SIZE, format, word);
}
