/*
 * Turns a number or a word into text of limited width: the platform formatter fills a local
 * scratch buffer first, and the element's text receives either that result whole or a row of
 * dashes.
 */
#include "readout_text.h"

namespace {

constexpr double INT32_LIMIT = 2147483648.0;  // 2^31

// Both bounds are open because the cast drops the fraction: -2147483648.9 still becomes INT32_MIN,
// while -2147483649.0 no longer fits.
bool fits_int32(double value) { return value > -INT32_LIMIT - 1.0 && value < INT32_LIMIT; }

void write_dashes(char* text, uint32_t max_chars) {
    for (uint32_t i = 0; i < max_chars; ++i) text[i] = '-';
    text[max_chars] = '\0';
}

void copy_if_fits(char* text, uint32_t max_chars, const char* scratch, int length) {
    if (length < 0 || length > FORMAT_LONGEST_TEXT || static_cast<uint32_t>(length) > max_chars) {
        write_dashes(text, max_chars);
        return;
    }
    for (int i = 0; i <= length; ++i) text[i] = scratch[i];
}

}  // namespace

int32_t truncate_to_int32(double value) {
    // Must come first: not-a-number fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (value != value) return 0;
    if (value >= INT32_LIMIT) return INT32_MAX;
    if (value <= -INT32_LIMIT - 1.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void write_readout_number(char* text, uint32_t max_chars, const char* format, double value) {
    if (!fits_int32(value)) {  // also catches not-a-number
        write_dashes(text, max_chars);
        return;
    }
    char scratch[FORMAT_SCRATCH_SIZE];
    copy_if_fits(text, max_chars, scratch,
                 platform_format_int(scratch, format, static_cast<int32_t>(value)));
}

void write_readout_word(char* text, uint32_t max_chars, const char* format, const char* word) {
    char scratch[FORMAT_SCRATCH_SIZE];
    copy_if_fits(text, max_chars, scratch, platform_format_str(scratch, format, word));
}
