// One connection seen from outside. The from end is the end whose vertex is
// the connection's first vertex; fromSymbol owns it.
#pragma once

#include <cstdint>

struct tyConnectSpec {
    int16_t fromSymbol;
    int16_t toSymbol;
    int16_t firstVertex;
    int16_t lastVertex;
    int16_t fromEnd;
    int16_t toEnd;
    int16_t connection;
};
