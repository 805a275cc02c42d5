// 80-bit extended reals as documents hold them (grid spacings): ten bytes in
// memory order, a 64-bit mantissa with its integer bit, then the sign and a
// 15-bit exponent. Built byte by byte so that nothing depends on the
// compiler's long double.
#pragma once

#include <cstdint>

void DoubleToExtended80(double value, uint8_t out[10]);
double Extended80ToDouble(const uint8_t in[10]);
