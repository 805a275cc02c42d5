// The run-length packer of picture rows.

#include "imaging/PackBits.h"

#include <cstring>

int32_t CountMatchingBytes(const uint8_t* bytes, int32_t count) {
    int32_t n = 1;
    while (n < count && bytes[n] == bytes[0]) ++n;
    return count > 0 ? n : 0;
}

int32_t CountNonMatchingBytes(const uint8_t* bytes, int32_t count) {
    int32_t same = 0;
    for (int32_t i = 1; i < count; ++i) {
        same = bytes[i] == bytes[i - 1] ? same + 1 : 0;
        if (same > 2) return i + 1 - same;
    }
    return count;
}

int32_t PackLine(const uint8_t* source, int32_t count, uint8_t* destination) {
    int32_t written = 0;
    while (count > 0) {
        int32_t n = CountMatchingBytes(source, count);
        if (n < 3) {
            n = CountNonMatchingBytes(source, count);
            destination[written++] = static_cast<uint8_t>(n - 1);
            std::memcpy(destination + written, source, static_cast<size_t>(n));
            written += n;
        } else {
            destination[written++] = static_cast<uint8_t>(static_cast<int8_t>(1 - n));
            destination[written++] = source[0];
        }
        source += n;
        count -= n;
    }
    return written;
}
