// The status box's progress through a long read or write: how many items of
// how many have been handled. A total of 0 means no progress bar; -1 a total
// not yet known.
#pragma once

#include <cstdint>

struct StatusProgress {
    int32_t total = 0;
    int32_t count = 0;
};

extern StatusProgress gStatusProgress;

// Sets the total and starts the count at 1.
void SetStatusItemTotal(int32_t total);
// Adds n to the count while there is a progress bar; nothing otherwise.
void IncrementStatusItemCount(int32_t n);
