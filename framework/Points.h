// The toolkit's and Windows' point and rectangle, as the framework passes them.
#pragma once

#include <cstdint>

// Horizontal, then vertical.
struct tagPOINT {
    int16_t x = 0;
    int16_t y = 0;
};

struct tagRECT {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};
