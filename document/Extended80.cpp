/*
 * Converts between double and the ten-byte form through a sign, a biased exponent and a 64-bit
 * mantissa, treating zero, infinity and NaN apart from ordinary values.
 */
#include "document/Extended80.h"

#include <cmath>
#include <limits>

namespace {
constexpr int kBias = 16383;
}

void DoubleToExtended80(double value, uint8_t out[10]) {
    uint16_t signBit = std::signbit(value) ? 0x8000 : 0;
    uint16_t exponent = 0;
    uint64_t mantissa = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        int e = 0;
        double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
        // For 1.0, frexp gives 0.5 and e = 1, so the mantissa is 2^63, with its top bit set, and
        // the exponent is 16383. As m is below 1, the product fits 64 bits.
        mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        exponent = static_cast<uint16_t>(e - 1 + kBias);
    }
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    uint16_t top = static_cast<uint16_t>(signBit | exponent);
    out[8] = static_cast<uint8_t>(top);
    out[9] = static_cast<uint8_t>(top >> 8);
}

double Extended80ToDouble(const uint8_t in[10]) {
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa |= static_cast<uint64_t>(in[i]) << (8 * i);
    uint16_t top = static_cast<uint16_t>(in[8] | (in[9] << 8));
    bool negative = (top & 0x8000) != 0;
    int exponent = top & 0x7FFF;
    double value;
    if (exponent == 0x7FFF) {
        // The shift drops the integer bit, so only the fraction tells infinity from NaN.
        value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::quiet_NaN();
    } else if (exponent == 0 && mantissa == 0) {
        value = 0;
    } else {
        // Denormal extended values (exponent 0) use the smallest exponent.
        int e = (exponent == 0 ? 1 : exponent) - kBias - 63;
        // The cast rounds 64 bits to the 53 a double holds. For 1.0, 2^63 is scaled by 2^-63.
        value = std::ldexp(static_cast<double>(mantissa), e);
    }
    return negative ? -value : value;
}
