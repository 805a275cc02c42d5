#include "framework/ByteSwap.h"


namespace {

void reverse(uint8_t* p, size_t n) {
    for (size_t i = 0, j = n - 1; i < j; ++i, --j) {
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// Converts count fields of the given width, as many as lie wholly before the
// limit; answers the new offset.
size_t reverseFields(uint8_t* record, size_t offset, size_t limit, int count, size_t width) {
    for (int i = 0; i < count; ++i) {
        if (offset + width > limit) return limit;
        reverse(record + offset, width);
        offset += width;
    }
    return offset;
}

size_t skip(size_t offset, size_t limit, size_t bytes) {
    return bytes > limit - offset ? limit : offset + bytes;
}

}  // namespace

int16_t ByteSwapINT16(int16_t value) {
    auto u = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8)));
}

void ByteSwapINT16At(void* value) { reverse(static_cast<uint8_t*>(value), 2); }

int32_t ByteSwapINT32(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    u = (u >> 24) | ((u >> 8) & 0x0000FF00u) | ((u << 8) & 0x00FF0000u) | (u << 24);
    return static_cast<int32_t>(u);
}

void ByteSwapINT32At(void* value) { reverse(static_cast<uint8_t*>(value), 4); }

void ByteSwapSANEExtended(void* value) { reverse(static_cast<uint8_t*>(value), 10); }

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
    size_t offset = 0;
    const uint8_t* pair = descriptor;
    do {
        uint8_t code = pair[0];
        uint8_t count = pair[1];
        auto signedCount = static_cast<int8_t>(count);
        switch (code) {
        case 'D':
        case 'd':
            offset = reverseFields(bytes, offset, limit, signedCount, 2);
            break;
        case 'L':
        case 'l':
            offset = reverseFields(bytes, offset, limit, signedCount, 4);
            break;
        case 'X':
            offset = reverseFields(bytes, offset, limit, signedCount, 10);
            break;
        case 'P':
        case 'p':
            offset = skip(offset, limit, 4u * count);
            break;
        default:
            offset = skip(offset, limit, count);
            break;
        }
        pair += 2;
    } while (pair[0] != 0);
    return bytes + offset;
}

void* ByteSwapStruct(void* record, ConvertStr descriptor) {
    // A described record never exceeds 64 KB; the limit only keeps the
    // arithmetic simple.
    return ByteSwapStructWithin(record, descriptor, SIZE_MAX / 2);
}
