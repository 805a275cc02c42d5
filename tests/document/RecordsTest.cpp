#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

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
#include "framework/ByteSwap.h"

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

// A field of a record's file image: where it lies, how wide it is (1 for a
// byte copied as it is) and what the record held.
struct ImageField {
    const char* name;
    size_t offset;
    int width;
    uint32_t value;
};

uint32_t bigEndianAt(const uint8_t* p, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = v << 8 | p[i];
    return v;
}

template <class Rec>
void expectImage(const Rec& rec, const unsigned char* descriptor, size_t imageSize,
                 std::initializer_list<ImageField> fields) {
    std::vector<uint8_t> image(imageSize);
    ByteSwapStructCopy(image.data(), &rec, imageSize, descriptor);
    for (const ImageField& f : fields)
        EXPECT_EQ(bigEndianAt(image.data() + f.offset, f.width), f.value) << f.name;
}

TEST(DocumentRecords, DescriptorsPutEveryNumberOfTheImageBigEndian) {
    OMObjectRec o{};
    o.bounds = {1, 2, 3, 4};
    o.index = 0x0102;
    o.shape = 20;
    o.lineAttr = 0x23;
    o.penColor = 0x01020304;
    o.numbered = 1;
    o.fillColor = 0x05060708;
    o.textColor = 0x0A0B0C0D;
    o.noteScrollH = 0x0708;
    o.dataSize = 0x11223344;
    o.next = 0x0506;
    expectImage(o, kOMObjectRecConvertStr, kOMObjectRecBaseSize,
                {{"bounds.top", 0, 2, 1}, {"bounds.right", 6, 2, 4}, {"index", 8, 2, 0x0102},
                 {"shape", 10, 1, 20}, {"lineAttr", 16, 1, 0x23}, {"penColor", 18, 4, 0x01020304},
                 {"numbered", 22, 1, 1}, {"fillColor", 24, 4, 0x05060708},
                 {"textColor", 28, 4, 0x0A0B0C0D}, {"noteScrollH", 42, 2, 0x0708},
                 {"dataSize", 48, 4, 0x11223344}, {"next", 62, 2, 0x0506}});

    OMDwgRec d{};
    d.index = 2;
    d.free = 0;
    d.titleLength = 1;
    d.nextSymbolNumber = 0x0203;
    d.objectCount = 7;
    d.editObject = 5;
    d.endSlots = 40;
    d.vertexSlots = 60;
    d.windowRect = {10, 20, 30, 40};
    d.drawingWidth = 576;
    d.zoom = -1;
    d.editText = 0x01020304;
    d.nextDrawing = 3;
    expectImage(d, kOMDwgRecConvertStr, kOMDwgRecImageSize,
                {{"index", 0, 2, 2}, {"titleLength", 7, 1, 1}, {"nextSymbolNumber", 10, 2, 0x0203},
                 {"objectCount", 16, 2, 7}, {"editObject", 26, 2, 5}, {"endSlots", 36, 2, 40},
                 {"vertexSlots", 64, 2, 60}, {"windowRect.left", 78, 2, 20},
                 {"drawingWidth", 90, 2, 576}, {"zoom", 96, 2, 0xFFFF},
                 {"editText", 106, 4, 0x01020304}, {"nextDrawing", 116, 2, 3}});

    OMDefaultRec f{};
    f.lineAttr = 0x27;
    f.stdWidth = 80;
    f.textJustification = -1;
    f.fillColor = 8;
    f.pageRect = {0, 0, 792, 576};
    f.textBackground = 2;
    f.textColor = 0x01000002;
    f.contextCursor = 1;
    f.fontSize = 12;
    f.fontTableOffset = 0x00ABCDEF;
    f.windowsBlockUsed = 12;
    f.windowsBlockMark[0] = 'M';
    f.windowsBlockMark[1] = 'W';
    expectImage(f, kOMDefaultRecConvertStr, sizeof f,
                {{"lineAttr", 10, 1, 0x27}, {"stdWidth", 24, 2, 80},
                 {"textJustification", 32, 2, 0xFFFF}, {"fillColor", 36, 4, 8},
                 {"pageRect.bottom", 56, 2, 792}, {"textBackground", 185, 1, 2},
                 {"textColor", 188, 4, 0x01000002}, {"contextCursor", 193, 1, 1},
                 {"fontSize", 202, 2, 12}, {"fontTableOffset", 246, 4, 0x00ABCDEF},
                 {"windowsBlockUsed", 264, 4, 12},
                 // The mark is swapped with the words around it.
                 {"windowsBlockMark", 268, 2, ('W' << 8) | 'M'}});

    OMShortRec e{};
    e.connection = 9;
    e.arrow = 1;
    e.next = 4;
    e.bindStyle = 1;
    expectImage(e, kOMShortRecConvertStr, kOMShortRecImageSize,
                {{"connection", 0, 2, 9}, {"arrow", 10, 1, 1}, {"next", 14, 2, 4}, {"bindStyle", 18, 1, 1}});

    OMConnectRec c{};
    c.lastVertex = 6;
    c.bounds = {1, 2, 3, 4};
    c.penColor = 0x0A0B0C0D;
    c.pathType = 12;
    c.visible = 1;
    expectImage(c, kOMConnectRecConvertStr, kOMConnectRecImageSize,
                {{"lastVertex", 2, 2, 6}, {"bounds.right", 12, 2, 4}, {"penColor", 16, 4, 0x0A0B0C0D},
                 {"pathType", 20, 1, 12}, {"visible", 23, 1, 1}});

    OMLineRec l{};
    l.point = {100, 200};
    l.boundFlag = 128;
    l.prev = 3;
    expectImage(l, kOMLineRecConvertStr, kOMLineRecImageSize,
                {{"point.v", 0, 2, 100}, {"point.h", 2, 2, 200}, {"boundFlag", 7, 1, 128}, {"prev", 10, 2, 3}});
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
