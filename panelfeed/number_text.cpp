// Exact decimal digits from a double's bits with a small fixed-size big
// integer: the value is a fraction num/den of integers, scaled by a power of
// ten so that its first digit stands before the point, and each digit is
// taken by repeated subtraction. No division, no heap, no library call.

#include "number_text.h"

#include <bit>
#include <cstdint>

namespace {

constexpr int SIGNIFICANT = 17;

// Enough for 2^1074 * 10^17 * 10 with room: 45 words of 32 bits.
struct Big {
    static constexpr int WORDS = 45;
    uint32_t word[WORDS];
    int used;  // words in use; the highest used word is not zero
};

void set_small(Big& b, uint64_t value) {
    b.used = 0;
    while (value != 0) {
        b.word[b.used++] = static_cast<uint32_t>(value);
        value >>= 32;
    }
}

void multiply_small(Big& b, uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < b.used; ++i) {
        const uint64_t product = static_cast<uint64_t>(b.word[i]) * factor + carry;
        b.word[i] = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) b.word[b.used++] = static_cast<uint32_t>(carry);
}

void multiply_power_of_ten(Big& b, int power) {
    for (; power >= 9; power -= 9) multiply_small(b, 1000000000u);
    static constexpr uint32_t SMALL[] = {1,      10,      100,      1000,     10000,
                                         100000, 1000000, 10000000, 100000000};
    if (power > 0) multiply_small(b, SMALL[power]);
}

void shift_left(Big& b, int bits) {
    if (b.used == 0) return;
    const int words = bits / 32;
    const int rest = bits % 32;
    if (rest != 0) {
        uint32_t carry = 0;
        for (int i = 0; i < b.used; ++i) {
            const uint32_t w = b.word[i];
            b.word[i] = w << rest | carry;
            carry = w >> (32 - rest);
        }
        if (carry != 0) b.word[b.used++] = carry;
    }
    if (words != 0) {
        for (int i = b.used - 1; i >= 0; --i) b.word[i + words] = b.word[i];
        for (int i = 0; i < words; ++i) b.word[i] = 0;
        b.used += words;
    }
}

int compare(const Big& a, const Big& b) {
    if (a.used != b.used) return a.used < b.used ? -1 : 1;
    for (int i = a.used - 1; i >= 0; --i) {
        if (a.word[i] != b.word[i]) return a.word[i] < b.word[i] ? -1 : 1;
    }
    return 0;
}

// a -= b, with a >= b.
void subtract(Big& a, const Big& b) {
    uint32_t borrow = 0;
    for (int i = 0; i < a.used; ++i) {
        const uint64_t take = static_cast<uint64_t>(i < b.used ? b.word[i] : 0) + borrow;
        borrow = a.word[i] < take ? 1 : 0;
        a.word[i] = static_cast<uint32_t>(a.word[i] - take);
    }
    while (a.used > 0 && a.word[a.used - 1] == 0) --a.used;
}

size_t write_exponent(int exponent, char* out) {
    size_t n = 0;
    out[n++] = 'e';
    out[n++] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) out[n++] = static_cast<char>('0' + magnitude / 100);
    out[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    out[n++] = static_cast<char>('0' + magnitude % 10);
    return n;
}

}  // namespace

size_t write_whole(uint64_t value, char* out) {
    char reversed[20];
    size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

size_t write_number(double value, char* out) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    size_t n = 0;
    if (bits >> 63) out[n++] = '-';
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t mantissa = bits & 0xFFFFFFFFFFFFFull;
    if (biased == 0 && mantissa == 0) {
        out[n++] = '0';
        return n;
    }
    int exponent2 = biased == 0 ? -1074 : biased - 1075;
    if (biased != 0) mantissa |= 1ull << 52;
    // Whole numbers below 2^53, the flags and most readings, as their digits.
    if (exponent2 >= -52 && exponent2 <= 0 && (mantissa & ((1ull << -exponent2) - 1)) == 0) {
        return n + write_whole(mantissa >> -exponent2, out + n);
    }

    // value = num / den; the first digit's place, from the highest bit.
    Big num, den;
    set_small(num, mantissa);
    set_small(den, 1);
    if (exponent2 > 0) shift_left(num, exponent2);
    if (exponent2 < 0) shift_left(den, -exponent2);
    const int top_bit = 63 - std::countl_zero(mantissa) + exponent2;
    int exponent10 = (top_bit * 78913) >> 18;  // floor(top_bit * log10(2)), or one below
    // Scale so that 1 <= num/den < 10.
    if (exponent10 >= 0) {
        multiply_power_of_ten(den, exponent10);
    } else {
        multiply_power_of_ten(num, -exponent10);
    }
    if (compare(num, den) < 0) {
        multiply_small(num, 10);
        --exponent10;
    }
    Big tenfold;
    tenfold.used = den.used;
    for (int i = 0; i < den.used; ++i) tenfold.word[i] = den.word[i];
    multiply_small(tenfold, 10);
    if (compare(num, tenfold) >= 0) {
        multiply_small(den, 10);
        ++exponent10;
    }

    char digits[SIGNIFICANT];
    for (int i = 0; i < SIGNIFICANT; ++i) {
        char d = 0;
        while (compare(num, den) >= 0) {
            subtract(num, den);
            ++d;
        }
        digits[i] = static_cast<char>('0' + d);
        multiply_small(num, 10);
    }
    // num is now ten times the remainder: half a unit of the last digit is 5 den.
    Big half;
    half.used = den.used;
    for (int i = 0; i < den.used; ++i) half.word[i] = den.word[i];
    multiply_small(half, 5);
    const int against_half = compare(num, half);
    if (against_half > 0 || (against_half == 0 && (digits[SIGNIFICANT - 1] - '0') % 2 == 1)) {
        int i = SIGNIFICANT - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent10;
        }
    }
    int last = SIGNIFICANT - 1;  // the last digit kept: trailing zeros go
    while (last > 0 && digits[last] == '0') --last;

    if (exponent10 < -4 || exponent10 >= SIGNIFICANT) {
        out[n++] = digits[0];
        if (last > 0) {
            out[n++] = '.';
            for (int i = 1; i <= last; ++i) out[n++] = digits[i];
        }
        return n + write_exponent(exponent10, out + n);
    }
    if (exponent10 < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > exponent10; --i) out[n++] = '0';
        for (int i = 0; i <= last; ++i) out[n++] = digits[i];
        return n;
    }
    for (int i = 0; i <= exponent10; ++i) out[n++] = digits[i];
    if (last > exponent10) {
        out[n++] = '.';
        for (int i = exponent10 + 1; i <= last; ++i) out[n++] = digits[i];
    }
    return n;
}
