#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/Extended80.h"
#include "document/LineAttributes.h"
#include "document/OMConnectRec.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMHeaderRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/ShapePredicates.h"

namespace {

// Bytes a byte-order descriptor covers: its (code, count) pairs up to 0, 0.
size_t describedBytes(const unsigned char* d) {
    size_t n = 0;
    for (; d[0] != 0; d += 2) {
        switch (d[0]) {
            case 'd': n += 2u * d[1]; break;
            case 'l': n += 4u * d[1]; break;
            case 'X': n += 10u * d[1]; break;
            default: n += d[1]; break;
        }
    }
    return n;
}

TEST(DocumentRecords, DescriptorsCoverExactlyEachFileImage) {
    const struct { const char* name; const unsigned char* descriptor; size_t image; } cases[] = {
        {"header", kOMHeaderRecConvertStr, sizeof(OMHeaderRec)},
        {"defaults", kOMDefaultRecConvertStr, sizeof(OMDefaultRec)},
        {"drawing", kOMDwgRecConvertStr, kOMDwgRecImageSize},
        {"object", kOMObjectRecConvertStr, kOMObjectRecBaseSize},
        {"line supplement", kObjectLineSupplementConvertStr, 4},
        {"off-page supplement", kObjectOffPageSupplementConvertStr, 4},
        {"picture supplement", kObjectPictureSupplementConvertStr, 4},
        {"raw supplement", kObjectRawSupplementConvertStr, 4},
        {"end", kOMShortRecConvertStr, kOMShortRecImageSize},
        {"connection", kOMConnectRecConvertStr, kOMConnectRecImageSize},
        {"vertex", kOMLineRecConvertStr, kOMLineRecImageSize},
    };
    for (const auto& k : cases) EXPECT_EQ(describedBytes(k.descriptor), k.image) << k.name;
}

TEST(DocumentRecords, SetThicknessKeepsTheFlagBits) {
    uint8_t attr = SetCurved(SetDashed(0));
    attr = SetThickness(attr, 7);
    EXPECT_EQ(attr & kLineThicknessMask, 7);
    EXPECT_TRUE(IsDashed(attr));
    EXPECT_TRUE(IsCurved(attr));
    // A thickness too large for four bits never sets a flag.
    EXPECT_EQ(SetThickness(0, 0x31), 0x01);
    EXPECT_EQ(SetThickness(SetHairline(0x0F), 2), kLineHairline | 2);
    EXPECT_EQ(ClearHair(SetHairline(3)), 3);
    EXPECT_EQ(ClearDashed(SetDashed(SetCurved(1))), kLineCurved | 1);
    EXPECT_EQ(ClearCurved(SetCurved(SetDashed(1))), kLineDashed | 1);
}

TEST(DocumentRecords, ShapePredicates) {
    const struct { int16_t shape; bool numbered; bool custom; } cases[] = {
        {0, true, false},    {1, true, false},    {2, false, false},  {3, false, false},
        {17, true, false},   {19, false, false},  {20, false, false}, {44, true, false},
        {45, true, true},    {92, true, true},    {93, true, false},  {100, true, false},
        {101, false, false}, {124, false, false}, {125, true, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ShapeCanBeNumbered(k.shape), k.numbered) << k.shape;
        EXPECT_EQ(ShapeIsCustomSym(k.shape), k.custom) << k.shape;
    }
}

TEST(DocumentRecords, ExtendedRealsTravelByteForByte) {
    uint8_t bytes[10];
    DoubleToExtended80(0.5, bytes);
    const uint8_t half[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F};
    EXPECT_EQ(std::memcmp(bytes, half, 10), 0);
    DoubleToExtended80(-2.0, bytes);
    const uint8_t minusTwo[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0};
    EXPECT_EQ(std::memcmp(bytes, minusTwo, 10), 0);
    for (double v : {0.0, 0.5, 1.0 / 2.54, 72.0 / 2.54, -36.0, 1e300, 4.9e-324}) {
        DoubleToExtended80(v, bytes);
        EXPECT_EQ(Extended80ToDouble(bytes), v) << v;
    }
    DoubleToExtended80(INFINITY, bytes);
    EXPECT_TRUE(std::isinf(Extended80ToDouble(bytes)));
    DoubleToExtended80(NAN, bytes);
    EXPECT_TRUE(std::isnan(Extended80ToDouble(bytes)));
}

}  // namespace
