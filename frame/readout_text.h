#pragma once

// Number-to-text helpers of the readout gauges. Everything here writes into a
// string element's text buffer under the buffer contract of elements.h: at most
// max_chars characters and the terminating zero.

#include <cstdint>

// Truncation toward zero to a signed 32-bit integer, defined for every double:
//   finite values inside the 32-bit range  -> truncated (35.9 -> 35, -1.7 -> -1)
//   not-a-number                           -> 0
//   +infinity and values >= 2^31           -> INT32_MAX
//   -infinity and values <= -2^31 - 1      -> INT32_MIN
int32_t truncate_to_int32(double value);

// Writes `format` (one %d or %ld conversion, printf conventions) of the truncated
// `value`. A value that is not a number, lies outside the 32-bit range, or whose
// text would be longer than max_chars shows max_chars dashes instead: a readout
// never shows digits that read as a different value.
void write_readout_number(char* text, uint32_t max_chars, const char* format, double value);

// Writes `format` (one %s conversion) of `word`, or max_chars dashes if the text
// would be longer than max_chars.
void write_readout_word(char* text, uint32_t max_chars, const char* format, const char* word);

// The platform's formatter: writes format of value into out, which holds
// FORMAT_SCRATCH_SIZE bytes, and returns the text's length (the length it would
// have had, natively, when it did not fit). USER32's wsprintfA never writes more
// than 1024 bytes, so the scratch holds whatever any format gives; a text longer
// than FORMAT_LONGEST_TEXT may have been cut by the formatter, so the helpers
// above treat it as one that does not fit.
constexpr int FORMAT_SCRATCH_SIZE = 1025;
constexpr int FORMAT_LONGEST_TEXT = 1022;
int platform_format_int(char* out, const char* format, int32_t value);
int platform_format_str(char* out, const char* format, const char* word);
