// The formatter of the shipped modules: USER32's wsprintfA, since the modules
// carry no C runtime. wsprintfA has no size argument but stops at 1024 bytes,
// which FORMAT_SCRATCH_SIZE holds.

#include <windows.h>

#include "readout_text.h"

int platform_format_int(char* out, const char* format, int32_t value) {
    return wsprintfA(out, format, static_cast<long>(value));
}

int platform_format_str(char* out, const char* format, const char* word) {
    return wsprintfA(out, format, word);
}
