// Walks the indexes low to high of an array, forwards or backwards. The high
// index is inclusive: iterators serve lists, whose high bound is their count.
#pragma once

#include <cstdint>

#include "framework/Iterator.h"

class VArray;

class VArrayIterator : public VIterator {
public:
    int16_t fCurrent = -1;  // -1 once exhausted
    int16_t fLow = -1;
    int16_t fHigh = -1;
    VArray* fArray = nullptr;
    bool fForward = true;

    VArrayIterator(VArray* array, int16_t low, int16_t high, bool forward);
    VArrayIterator(VArray* array, bool forward);
    explicit VArrayIterator(VArray* array);

    bool More() override;
    void Reset() override;
    void Advance() override;
};
