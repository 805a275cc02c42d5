#include "framework/ByteSwap.h"

#include <cstring>

namespace {

// Reverses n bytes from one place to another (or in place).
void reverseCopy(uint8_t* to, const uint8_t* from, size_t n) {
    uint8_t field[16];
    for (size_t i = 0; i < n; ++i) field[i] = from[n - 1 - i];
    std::memcpy(to, field, n);
}

// One 16- or 32-bit field, reversed on its way from one place to another.
template <class T>
void swapCopy(uint8_t* to, const uint8_t* from) {
    T v;
    std::memcpy(&v, from, sizeof v);
    if constexpr (sizeof(T) == 2)
        v = __builtin_bswap16(v);
    else
        v = __builtin_bswap32(v);
    std::memcpy(to, &v, sizeof v);
}

// Converts count fields of the given width in place, as many as lie wholly
// before the limit; answers the new offset (the limit when a field did not
// fit, the bytes of that field then left as they are).
template <size_t Width>
size_t reverseFields(uint8_t* record, size_t offset, size_t limit, int count) {
    if (count <= 0) return offset;
    size_t fit = (limit - offset) / Width;
    size_t n = static_cast<size_t>(count) < fit ? static_cast<size_t>(count) : fit;
    for (size_t i = 0; i < n; ++i, offset += Width) {
        if constexpr (Width == 2)
            swapCopy<uint16_t>(record + offset, record + offset);
        else if constexpr (Width == 4)
            swapCopy<uint32_t>(record + offset, record + offset);
        else
            reverseCopy(record + offset, record + offset, Width);
    }
    return n == static_cast<size_t>(count) ? offset : limit;
}

size_t keep(size_t offset, size_t limit, size_t bytes) {
    return bytes > limit - offset ? limit : offset + bytes;
}

// Walks the descriptor over the record, converting it in place, never at or
// beyond the limit. Answers the offset just past the last byte described.
size_t convert(uint8_t* record, ConvertStr descriptor, size_t limit) {
    size_t offset = 0;
    const uint8_t* pair = descriptor;
    do {
        uint8_t code = pair[0];
        uint8_t count = pair[1];
        auto signedCount = static_cast<int8_t>(count);
        // Tests in the order of how common the codes are: a jump table on the
        // code mispredicts on nearly every pair of a mixed record.
        uint8_t folded = code | 0x20;  // 'D' and 'd', 'L' and 'l', 'P' and 'p' alike
        if (folded == 'd')
            offset = reverseFields<2>(record, offset, limit, signedCount);
        else if (folded == 'l')
            offset = reverseFields<4>(record, offset, limit, signedCount);
        else if (code == 'X')
            offset = reverseFields<10>(record, offset, limit, signedCount);
        else if (folded == 'p')
            offset = keep(offset, limit, 4u * count);
        else
            offset = keep(offset, limit, count);
        pair += 2;
    } while (pair[0] != 0);
    return offset;
}

}  // namespace

void ByteSwapINT16At(void* value) {
    auto* p = static_cast<uint8_t*>(value);
    swapCopy<uint16_t>(p, p);
}

void ByteSwapINT32At(void* value) {
    auto* p = static_cast<uint8_t*>(value);
    swapCopy<uint32_t>(p, p);
}

void ByteSwapSANEExtended(void* value) {
    auto* p = static_cast<uint8_t*>(value);
    reverseCopy(p, p, 10);
}

void ByteSwapPoint(QDPoint* point) {
    point->v = ByteSwapINT16(point->v);
    point->h = ByteSwapINT16(point->h);
}

void ByteSwapRect(QDRect* rect) {
    rect->top = ByteSwapINT16(rect->top);
    rect->left = ByteSwapINT16(rect->left);
    rect->bottom = ByteSwapINT16(rect->bottom);
    rect->right = ByteSwapINT16(rect->right);
}

void _Swap2Bytes(uint8_t* a, uint8_t* b) {
    uint8_t t = *a;
    *a = *b;
    *b = t;
}

void* ByteSwapStructWithin(void* record, ConvertStr descriptor, size_t limit) {
    auto* bytes = static_cast<uint8_t*>(record);
    return bytes + convert(bytes, descriptor, limit);
}

void* ByteSwapStruct(void* record, ConvertStr descriptor) {
    // A described record never exceeds 64 KB; the limit only keeps the
    // arithmetic simple.
    return ByteSwapStructWithin(record, descriptor, SIZE_MAX / 2);
}

void ByteSwapStructCopy(void* to, const void* from, size_t length, ConvertStr descriptor) {
    // Copied whole, then converted where it lies: one copy for the record
    // rather than one for every run of bytes kept as they are.
    auto* out = static_cast<uint8_t*>(to);
    if (length == 0) return;
    std::memcpy(out, from, length);
    convert(out, descriptor, length);
}
