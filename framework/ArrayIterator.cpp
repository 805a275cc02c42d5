/*
 * Steps a 16-bit index through an inclusive range in either direction, touching none of the items;
 * the caller fetches those by fCurrent. Running off either end sets fCurrent to -1, which is what
 * More tests.
 */
#include "framework/ArrayIterator.h"

#include "framework/Array.h"

VArrayIterator::VArrayIterator(VArray* array, int16_t low, int16_t high, bool forward)
    : fArray(array), fForward(forward) {
    // Without an array the bounds and fCurrent keep their -1, so More is false at once.
    if (!array) return;
    fLow = low;
    fHigh = high;
    fCurrent = forward ? low : high;
}

VArrayIterator::VArrayIterator(VArray* array, bool forward)
    : VArrayIterator(array, array ? array->GetLowBound() : int16_t{-1},
                     array ? static_cast<int16_t>(array->GetHighBound()) : int16_t{-1}, forward) {}

VArrayIterator::VArrayIterator(VArray* array) : VArrayIterator(array, true) {}

bool VArrayIterator::More() { return fCurrent != -1; }

void VArrayIterator::Reset() {
    if (!fArray || fArray->Size() == 0) {
        fCurrent = -1;
        return;
    }
    fCurrent = fForward ? fLow : fHigh;
}

void VArrayIterator::Advance() {
    // Once exhausted an iterator stays so until Reset.
    if (fCurrent == -1) return;
    // Computed in 32 bits: a step up from 32767 gives 32768 and ends the walk instead of wrapping.
    int32_t next = fForward ? fCurrent + 1 : fCurrent - 1;
    fCurrent = next < fLow || next > fHigh ? int16_t{-1} : static_cast<int16_t>(next);
}
