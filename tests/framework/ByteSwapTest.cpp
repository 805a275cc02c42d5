#include "framework/ByteSwap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Each descriptor applied to the memory image must give the big-endian bytes
// written out by hand, and applying it again must give the image back.
TEST(ByteSwapStruct, ConvertsEveryCodeToTheBigEndianBytes) {
    const struct {
        const char* what;
        Bytes descriptor;
        Bytes memory;
        Bytes file;
        size_t described;
    } cases[] = {
        {"d 2", {'d', 2, 0, 0}, {0x34, 0x12, 0x78, 0x56}, {0x12, 0x34, 0x56, 0x78}, 4},
        {"D 1", {'D', 1, 0, 0}, {0xCD, 0xAB}, {0xAB, 0xCD}, 2},
        {"l 1", {'l', 1, 0, 0}, {0x04, 0x03, 0x02, 0x01}, {0x01, 0x02, 0x03, 0x04}, 4},
        {"L 2",
         {'L', 2, 0, 0},
         {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA},
         {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD},
         8},
        {"X 1",
         {'X', 1, 0, 0},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         10},
        {"p 2 leaves 8 bytes", {'p', 2, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"P 1", {'P', 1, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
        {"b and c keep bytes", {'b', 2, 'c', 1, 0, 0}, {1, 2, 3}, {1, 2, 3}, 3},
        {"lower-case x is a byte count", {'x', 2, 0, 0}, {1, 2}, {1, 2}, 2},
        {"d 0 does nothing", {'d', 0, 'd', 1, 0, 0}, {0x02, 0x01}, {0x01, 0x02}, 2},
        {"d 200 is negative and does nothing",
         {'d', 200, 'd', 1, 0, 0},
         {0x02, 0x01},
         {0x01, 0x02},
         2},
        {"b 200 skips 200 bytes", {'b', 200, 0, 0}, Bytes(200, 7), Bytes(200, 7), 200},
        {"the end record: d 5 b 2 d 3 b 2",
         {'d', 5, 'b', 2, 'd', 3, 'b', 2, 0, 0},
         {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 'A', 'B',
          0x06, 0x00, 0x07, 0x00, 0x08, 0x00, 'C', 'D'},
         {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 'A', 'B',
          0x00, 0x06, 0x00, 0x07, 0x00, 0x08, 'C', 'D'},
         20},
        {"mixed l d b X",
         {'l', 1, 'd', 1, 'b', 1, 'X', 1, 0, 0},
         {0x78, 0x56, 0x34, 0x12, 0xFF, 0x7F, 0x55, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {0x12, 0x34, 0x56, 0x78, 0x7F, 0xFF, 0x55, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10},
         17},
        {"the first pair is applied even with code 0",
         {0, 2, 'd', 1, 0, 0},
         {1, 2, 0x04, 0x03},
         {1, 2, 0x03, 0x04},
         4},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        Bytes record = t.memory;
        record.push_back(0xEE);  // a byte beyond the record stays as it is
        uint8_t* end = static_cast<uint8_t*>(ByteSwapStruct(record.data(), t.descriptor.data()));
        EXPECT_EQ(end - record.data(), static_cast<ptrdiff_t>(t.described));
        EXPECT_EQ(Bytes(record.begin(), record.end() - 1), t.file);
        EXPECT_EQ(record.back(), 0xEE);
        ByteSwapStruct(record.data(), t.descriptor.data());
        EXPECT_EQ(Bytes(record.begin(), record.end() - 1), t.memory);
        // Converted on its way to another place, whole or cut a byte short:
        // the bytes the conversion in place gives, and nothing past them.
        for (size_t length : {t.described, t.described - 1}) {
            Bytes within = t.memory;
            ByteSwapStructWithin(within.data(), t.descriptor.data(), length);
            Bytes copied(t.memory.size() + 1, 0xEE);
            ByteSwapStructCopy(copied.data(), t.memory.data(), length, t.descriptor.data());
            EXPECT_EQ(Bytes(copied.begin(), copied.begin() + length), Bytes(within.begin(), within.begin() + length));
            EXPECT_EQ(Bytes(copied.begin() + length, copied.end()), Bytes(copied.size() - length, 0xEE));
        }
    }
}

TEST(ByteSwapStruct, StopsAtTheLimitItIsGiven) {
    const uint8_t descriptor[] = {'d', 3, 'l', 4, 0, 0};
    uint8_t record[8] = {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xAA, 0xBB};
    // Three 16-bit values fit in 7 bytes; not one 32-bit value after them.
    uint8_t* end = static_cast<uint8_t*>(ByteSwapStructWithin(record, descriptor, 7));
    EXPECT_EQ(end, record + 7);
    const uint8_t expected[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xAA, 0xBB};
    EXPECT_EQ(std::memcmp(record, expected, 8), 0);
}

TEST(ByteSwapValues, SwapSingleValuesPointsAndRects) {
    EXPECT_EQ(ByteSwapINT16(0x1234), 0x3412);
    EXPECT_EQ(ByteSwapINT16(static_cast<int16_t>(0xFF00)), 0x00FF);
    EXPECT_EQ(ByteSwapINT32(0x12345678), 0x78563412);
    EXPECT_EQ(ByteSwapINT32(static_cast<int32_t>(0x800000FF)), static_cast<int32_t>(0xFF000080));
    EXPECT_EQ(ByteSwapINT32(ByteSwapINT32(-2)), -2);

    uint8_t two[2] = {1, 2};
    ByteSwapINT16At(two);
    EXPECT_EQ(two[0], 2);
    uint8_t four[4] = {1, 2, 3, 4};
    ByteSwapINT32At(four);
    EXPECT_EQ(four[0], 4);
    EXPECT_EQ(four[3], 1);
    uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ByteSwapSANEExtended(ten);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ten[i], 9 - i);
    _Swap2Bytes(&ten[0], &ten[9]);
    EXPECT_EQ(ten[0], 0);
    EXPECT_EQ(ten[9], 9);

    QDPoint p{0x0102, 0x0304};
    ByteSwapPoint(&p);
    EXPECT_EQ(p.v, 0x0201);
    EXPECT_EQ(p.h, 0x0403);
    QDRect r{1, 2, 3, 4};
    ByteSwapRect(&r);
    EXPECT_EQ(r.top, 0x0100);
    EXPECT_EQ(r.left, 0x0200);
    EXPECT_EQ(r.bottom, 0x0300);
    EXPECT_EQ(r.right, 0x0400);
}

}  // namespace
