// Windows picture envelopes: built from images and scripts, drawn back, and
// blocks whose stored sizes do not fit refused.

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/PictEnvelope.h"
#include "platform/toolkit/Scripts.h"
#include "tests/imaging/PictFixture.h"

namespace {

using PictEnvelope = PictTest;

std::vector<uint8_t> Bytes(VMemDesc* h) {
    const auto* p = static_cast<const uint8_t*>(VMemLock(h));
    std::vector<uint8_t> out(p, p + VMemGetHandleSize(h));
    VMemUnlock(h);
    return out;
}

TEST_F(PictEnvelope, AMonochromeBitmapIs758BytesAndDrawsEqual) {
    std::vector<uint8_t> bits(size_t(14) * 50, 0);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 7);
    const UId image = UGRAFCREATEMONOIMAGE(gClient, 100, 50, bits.data(), 0, 4);
    ASSERT_NE(image, 0u);
    // What the image looks like, copied directly.
    const UId expected = NewGraf(100, 50);
    {
        const UId source = UGRAFOPENIMAGE(gClient, image);
        const URect r{0, 0, 100, 50};
        UGRAFCOPYBITS(gClient, expected, &r, source, &r, 0, 0, 0x10000001);
        UGRAFCLOSEIMAGE(gClient, source);
    }
    QDRect frame{};
    VMemDesc* block = BuildBitmapPICTHandle(image, &frame);
    ASSERT_NE(block, nullptr);
    handles.push_back(block);
    EXPECT_EQ(VMemGetHandleSize(block) >= 758, true);
    const std::vector<uint8_t> b = Bytes(block);
    EXPECT_EQ(std::memcmp(b.data() + 16, "BMP ", 4), 0);
    int16_t widthBytes = 0;
    std::memcpy(&widthBytes, b.data() + 50, 2);
    EXPECT_EQ(widthBytes, 14);
    EXPECT_EQ(frame.bottom, 50);
    EXPECT_EQ(frame.right, 100);
    const UId graf = NewGraf(100, 50);
    EXPECT_EQ(DrawPICTHandle(graf, frame, 8, block), 1);
    EXPECT_EQ(FirstDifference(Pixels(expected), Pixels(graf)), "");
}

TEST_F(PictEnvelope, ADibStretchesToTheDestination) {
    // A 2 x 2 DIB of four colours, bottom-up, drawn into 40 x 40.
    std::vector<uint8_t> e(30, 0);
    // Bottom row red, green; top row blue, red (B, G, R; rows padded to 4).
    const uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0};
    BITMAPINFOHEADER bi{};
    bi.biSize = 40, bi.biWidth = 2, bi.biHeight = 2, bi.biPlanes = 1, bi.biBitCount = 24;
    e[0] = 14, e[10] = 0x11, e[11] = 0x01, e[12] = 0xFF, e[14] = 1;
    std::memcpy(e.data() + 16, "DIB ", 4);
    const uint32_t a = 40, b = 16;
    std::memcpy(e.data() + 22, &a, 4), std::memcpy(e.data() + 26, &b, 4);
    e.insert(e.end(), reinterpret_cast<uint8_t*>(&bi), reinterpret_cast<uint8_t*>(&bi) + 40);
    e.insert(e.end(), rows, rows + 16);
    const UId graf = NewGraf(40, 40);
    EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 40, 40}, 8, Handle(e)), 1);
    const PixelImage p = Pixels(graf);
    EXPECT_EQ(p.at(5, 35), 0xFFFF0000u);  // the first stored row is the bottom
    EXPECT_EQ(p.at(35, 35), 0xFF00FF00u);
    EXPECT_EQ(p.at(5, 5), 0xFF0000FFu);
    EXPECT_EQ(p.at(35, 5), 0xFFFF0000u);

    // Sizes the block cannot hold: nothing drawn.
    for (uint32_t lie : {12u, 1000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = e;
        std::memcpy(bad.data() + 22, &lie, 4);
        EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 40, 40}, 8, Handle(bad)), 0) << lie;
    }
    for (uint32_t lie : {8u, 1000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = e;
        std::memcpy(bad.data() + 26, &lie, 4);
        EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 40, 40}, 8, Handle(bad)), 0) << lie;
    }
}

TEST_F(PictEnvelope, AScriptBecomesAMetafileThatMatchesItsGolden) {
    const URect frame{0, 0, 60, 40};
    const UId recording = UGRAFOPENSCRIPT(gClient, &frame, 0);
    ASSERT_NE(recording, 0u);
    UGrafFill fill{1, 0, 1, UGrafColor{0, 0, 200, 0}, 0};
    UGRAFSETATTRS(gClient, recording, 0, ugrafattr::Fill, 31, &fill);
    const URect box{5, 5, 40, 30};
    UGRAFDRAWRECT(gClient, recording, &box, uverb::FillFrame);
    const URect oval{30, 10, 58, 38};
    UGRAFDRAWELLIPSE(gClient, recording, &oval, uverb::Frame);
    const UId script = UGRAFCLOSESCRIPT(gClient, recording);
    ASSERT_NE(script, 0u);
    const UId graf = NewGraf(140, 100);
    QDRect made{};
    VMemDesc* block = BuildScriptPICTHandle(graf, script, &made);
    ASSERT_NE(block, nullptr);
    handles.push_back(block);
    EXPECT_EQ(made.bottom, 40);
    EXPECT_EQ(made.right, 60);
    EXPECT_EQ(DrawPICTHandle(graf, QDRect{10, 10, 90, 130}, 8, block), 1);
    EXPECT_MATCHES_GOLDEN("envelope-meta", Pixels(graf));
}

TEST_F(PictEnvelope, NoBlockOrAnUnknownTagDrawsNothing) {
    const UId graf = NewGraf(10, 10);
    EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 10, 10}, 8, nullptr), 0);
    std::vector<uint8_t> e(64, 0);
    e[0] = 14;
    std::memcpy(e.data() + 16, "WMF ", 4);
    EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 10, 10}, 8, Handle(e)), 0);
    // A known tag on a block too short for its body.
    for (const char* tag : {"BMP ", "META", "DIB "}) {
        std::vector<uint8_t> shortBlock(22, 0);
        std::memcpy(shortBlock.data() + 16, tag, 4);
        EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 10, 10}, 8, Handle(shortBlock)), 0) << tag;
    }
}

}  // namespace

namespace {

// A metafile written word by word: header, records, end record.
std::vector<uint8_t> Metafile(const std::vector<std::vector<uint16_t>>& records, uint16_t objects) {
    std::vector<uint16_t> words = {1, 9, 0x300, 0, 0, objects, 0, 0, 0};
    for (const auto& r : records) {
        const uint32_t n = uint32_t(r.size()) + 2;  // the function is r[0]
        words.push_back(uint16_t(n)), words.push_back(uint16_t(n >> 16));
        words.insert(words.end(), r.begin(), r.end());
    }
    words.push_back(3), words.push_back(0), words.push_back(0);
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
    return bytes;
}

std::vector<uint8_t> MetaEnvelope(const std::vector<uint8_t>& metafile) {
    std::vector<uint8_t> e(38, 0);
    e[0] = 14, e[10] = 0x11, e[11] = 0x01, e[12] = 0xFF, e[14] = 1;
    std::memcpy(e.data() + 16, "META", 4);
    const uint32_t n = uint32_t(metafile.size());
    std::memcpy(e.data() + 34, &n, 4);
    e.insert(e.end(), metafile.begin(), metafile.end());
    return e;
}

using MetafilePlayer = PictTest;

TEST_F(MetafilePlayer, TextIsDrawnInTheSelectedFontAndColour) {
    std::vector<uint16_t> font = {0x02FB, uint16_t(-30), 0, 0, 0, 700, 0, 0, 0, 0};
    const char face[] = "Arial";
    for (size_t i = 0; i < 16; ++i) {
        const uint8_t lo = i * 2 < sizeof face ? uint8_t(face[i * 2]) : 0;
        const uint8_t hi = i * 2 + 1 < sizeof face ? uint8_t(face[i * 2 + 1]) : 0;
        font.push_back(uint16_t(lo | hi << 8));
    }
    const std::vector<uint8_t> metafile = Metafile(
        {{0x020B, 0, 0}, {0x020C, 50, 100}, font, {0x012D, 0}, {0x0209, 0x00FF, 0x0000},
         {0x0521, 2, uint16_t('H' | 'i' << 8), 10, 10}},
        1);
    const UId graf = NewGraf(100, 50);
    EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 50, 100}, 8, Handle(MetaEnvelope(metafile))), 1);
    const PixelImage image = Pixels(graf);
    int red = 0, outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != 0xFFFF0000u) continue;
            ++red;
            if (x < 10 || y < 10 || x > 60 || y > 45) ++outside;
        }
    EXPECT_GT(red, 50);
    EXPECT_EQ(outside, 0);
}

TEST_F(MetafilePlayer, RecordsThatLieAboutTheirCountsStopThePlay) {
    // A polygon of 1,000 points in a record of 3, and a text of 200 bytes in
    // one of 2: played as far as they are sound, neither read past.
    const UId graf = NewGraf(20, 20);
    for (const std::vector<uint16_t>& bad : {std::vector<uint16_t>{0x0324, 1000, 1, 2},
                                             std::vector<uint16_t>{0x0521, 200, 0x4141},
                                             std::vector<uint16_t>{0x0F43, 0x20, 0xCC, 0, 1, 1, 0, 0, 1, 1, 0, 0}}) {
        const std::vector<uint8_t> metafile = Metafile({{0x041B, 15, 15, 5, 5}, bad}, 0);
        EXPECT_EQ(DrawPICTHandle(graf, QDRect{0, 0, 20, 20}, 8, Handle(MetaEnvelope(metafile))), 1);
    }
}

}  // namespace
