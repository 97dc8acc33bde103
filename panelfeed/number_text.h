#pragma once

// Doubles as text that reads back exactly, written without a C runtime: the
// same characters as printf's "%.17g" (17 significant digits, correctly
// rounded; trailing zeros dropped; an exponent below -4 or from 17 written as
// "e+XX"/"e-XX"). Finite values only; the caller leaves out the others.

#include <cstddef>
#include <cstdint>

// The longest text: "-2.2250738585072014e-308".
constexpr size_t MAX_NUMBER_TEXT = 24;

// Writes the text of `value` at `out` (no terminating zero); returns its length.
size_t write_number(double value, char* out);
// Writes the decimal digits of `value`; returns their count.
size_t write_whole(uint64_t value, char* out);
