// Device-independent bitmaps: the run-length packer, and DIBs of every depth
// and row length turned into pictures that draw pixel for pixel as the DIB
// itself does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "imaging/CDIB.h"
#include "imaging/PackBits.h"
#include "platform/windows/Dib.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"
#include "tests/imaging/PictFixture.h"

namespace {

TEST(PackLine, PacksRunsAndLiteralsAsTheSchemeSays) {
    struct Case {
        std::vector<uint8_t> in, out;
    };
    const uint8_t A = 'A', B = 'B', C = 'C', D = 'D', E = 'E', F = 'F';
    const Case cases[] = {
        {{A, A, A, A, A, B, C, D, E, F}, {uint8_t(-4), A, 4, B, C, D, E, F}},
        {{A, B, C, C, C, C, C, C, C, C}, {2, A, B, C, uint8_t(-6), C}},
        {{A, C, C, C, D}, {4, A, C, C, C, D}},
        {{A}, {0, A}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.in.size() * 2);
        const int32_t n = PackLine(c.in.data(), int32_t(c.in.size()), out.data());
        out.resize(size_t(n));
        EXPECT_EQ(out, c.out);
    }
}

// A packed DIB: header, colour table and rows, in a global block.
struct DibSpec {
    int width, height;  // height < 0: rows top-down
    int bits;
    bool core = false;
};

HGLOBAL MakeDib(const DibSpec& s, std::vector<uint8_t>* rowsOut = nullptr) {
    const int h = std::abs(s.height);
    const int colours = s.bits <= 8 ? 1 << s.bits : 0;
    const size_t stride = size_t((s.width * s.bits + 31) / 32 * 4);
    const size_t header = s.core ? 12 + 3 * size_t(colours) : 40 + 4 * size_t(colours);
    std::vector<uint8_t> dib(header + stride * size_t(h), 0);
    if (s.core) {
        BITMAPCOREHEADER c{12, WORD(s.width), WORD(h), 1, WORD(s.bits)};
        std::memcpy(dib.data(), &c, 12);
    } else {
        BITMAPINFOHEADER bi{};
        bi.biSize = 40, bi.biWidth = s.width, bi.biHeight = s.height, bi.biPlanes = 1, bi.biBitCount = WORD(s.bits);
        std::memcpy(dib.data(), &bi, 40);
    }
    for (int i = 0; i < colours; ++i) {
        uint8_t* e = dib.data() + (s.core ? 12 + 3 * i : 40 + 4 * i);
        e[0] = uint8_t(i * 37), e[1] = uint8_t(255 - i * 11), e[2] = uint8_t(i * 5);
    }
    std::mt19937 random(uint32_t(s.width * 131 + s.bits));
    for (size_t i = header; i < dib.size(); ++i) {
        // Colour rows keep to the colour cube's levels, indexed ones are any
        // byte: random, so that no row packs.
        dib[i] = s.bits > 8 ? uint8_t(random() % 6 * 51) : uint8_t(random());
    }
    if (rowsOut) rowsOut->assign(dib.begin() + long(header), dib.end());
    const HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, uint32_t(dib.size()));
    std::memcpy(GlobalLock(g), dib.data(), dib.size());
    GlobalUnlock(g);
    return g;
}

using DibPictures = PictTest;

TEST_F(DibPictures, EveryDepthAndRowLengthDrawsAsTheDibItself) {
    const DibSpec specs[] = {
        {20, 9, 1},      // rows of 4 bytes: not packed
        {30, -7, 4},     // 16 bytes, top-down
        {100, 5, 8},     // 100 bytes: 1-byte counts
        {250, -4, 8},    // 252 bytes: 2-byte counts, top-down
        {301, 3, 8},     // incompressible rows over 250 bytes
        {40, 6, 24},     // deeper rows through the colour cube
        {13, 5, 4, true},  // a core header
        {30, 2, 4},      // a block rounded up by more than a row's padding
    };
    for (const DibSpec& s : specs) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bits));
        const HGLOBAL dib = MakeDib(s);
        auto* cdib = new CDIB;
        ASSERT_EQ(cdib->CreateFromDIBHandle(dib), 1);
        QDRect frame{};
        VMemDesc* picture = cdib->GetPixMap(&frame);
        handles.push_back(picture);
        const int h = std::abs(s.height);
        EXPECT_EQ(frame.bottom, h);
        EXPECT_EQ(frame.right, s.width);

        const UId viaPicture = NewGraf(s.width, h);
        tyPictWalk walk;
        EXPECT_EQ(DrawMacPicture(picture, frame, viaPicture, &walk), 1);
        EXPECT_TRUE(walk.reachedEnd);

        const UId direct = NewGraf(s.width, h);
        const HDC dc = UGRAFGETNATIVE(gClient, direct);
        EXPECT_NE(StretchDIBits(dc, 0, 0, s.width, h, 0, 0, s.width, h, cdib->GetBitPtr(), cdib->GetBitmapInfoPtr(),
                                DIB_RGB_COLORS, SRCCOPY),
                  0);
        const PixelImage expected = Pixels(direct);
        EXPECT_NE(std::count(expected.pixels.begin(), expected.pixels.end(), 0xFFFFFFFFu), long(expected.pixels.size()));
        EXPECT_EQ(FirstDifference(expected, Pixels(viaPicture)), "");
        cdib->Free();
        GlobalFree(dib);
    }
}

TEST_F(DibPictures, ABitmapBecomesADibAndAPicture) {
    // A 24 x 10 colour bitmap of cube colours, through DibFromBitmap.
    std::vector<uint8_t> bits(size_t(24) * 10 * 4, 0);
    for (size_t i = 0; i < bits.size(); i += 4) bits[i] = uint8_t(i / 4 % 6 * 51), bits[i + 2] = uint8_t(i / 40 % 6 * 51);
    const HBITMAP bitmap = CreateBitmap(24, 10, 1, 32, bits.data());
    ASSERT_NE(bitmap, 0u);
    auto* cdib = new CDIB;
    ASSERT_EQ(cdib->CreateFromDDBHandle(bitmap, 0), 1);
    EXPECT_EQ(cdib->GetWidth(), 24);
    EXPECT_EQ(cdib->GetHeight(), 10);
    QDRect frame{};
    VMemDesc* picture = cdib->GetPixMap(&frame);
    handles.push_back(picture);
    const UId graf = NewGraf(24, 10);
    tyPictWalk walk;
    DrawMacPicture(picture, frame, graf, &walk);
    EXPECT_TRUE(walk.reachedEnd);
    const PixelImage drawn = Pixels(graf);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x) {
            const uint8_t* px = bits.data() + (size_t(y) * 24 + size_t(x)) * 4;
            ASSERT_EQ(drawn.at(x, y), 0xFF000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0]) << x << "," << y;
        }
    cdib->Free();
    DeleteObject(bitmap);
}

TEST_F(DibPictures, ABlockShorterThanItsRowsIsRefused) {
    std::vector<uint8_t> rows;
    const HGLOBAL dib = MakeDib({64, 40, 8}, &rows);
    // The header claims 40 rows; the block holds half of them.
    const HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, 40 + 1024 + 64 * 20);
    std::memcpy(GlobalLock(cut), GlobalLock(dib), 40 + 1024 + 64 * 20);
    GlobalUnlock(cut), GlobalUnlock(dib);
    auto* cdib = new CDIB;
    EXPECT_EQ(cdib->CreateFromDIBHandle(cut), 0);
    EXPECT_EQ(cdib->CreateFromDIBHandle(0), 0);
    cdib->Free();
    GlobalFree(cut);
    GlobalFree(dib);
}

}  // namespace
