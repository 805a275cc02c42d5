// Windows bitmaps in each of their bit layouts, their descriptions and
// handles, and the device contexts of grafs.

#include "platform/windows/Gdi.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/windows/internal/GdiBitmaps.h"
#include "tests/platform/InstanceFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t rgb(int r, int g, int b) { return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

struct Layout {
    UINT planes, bits;
};

struct RoundTrip {
    Layout layout;
    Bytes bits;  // 3 x 2 pixels, padding clear
};

TEST(BitmapBits, EachLayoutRoundTrips) {
    const RoundTrip cases[] = {
        {{1, 1}, {0xA0, 0, 0x40, 0}},
        // Indices 9, 15, 6 and 0, 8, 7: each row plane 0 .. plane 3.
        {{4, 1}, {0xC0, 0, 0x60, 0, 0x60, 0, 0xC0, 0, 0x20, 0, 0x20, 0, 0x20, 0, 0x40, 0}},
        {{1, 8}, {0, 13, 19, 0, 8, 9, 10, 0}},
        {{1, 16}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F, 0x21, 0x04, 0x00, 0x00}},
        {{1, 24}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0}},
        {{1, 32}, {1, 2, 3, 0, 4, 5, 6, 0, 250, 251, 252, 0, 9, 8, 7, 0, 6, 5, 4, 0, 3, 2, 1, 0}},
    };
    for (const RoundTrip& k : cases) {
        const auto label = ::testing::Message() << k.layout.planes << " x " << k.layout.bits;
        HBITMAP made = CreateBitmap(3, 2, k.layout.planes, k.layout.bits, k.bits.data());
        ASSERT_NE(made, 0u) << label;
        BITMAP bm{};
        ASSERT_EQ(GetObject(made, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidthBytes * bm.bmPlanes * bm.bmHeight, int(k.bits.size())) << label;
        Bytes out(k.bits.size() + 4, 0xEE);
        EXPECT_EQ(GetBitmapBits(made, LONG(out.size()), out.data()), LONG(k.bits.size())) << label;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(k.bits.size())), k.bits) << label;
        EXPECT_EQ(out.back(), 0xEE) << label;  // never past the bits

        // The same bits set into a black bitmap made without any.
        HBITMAP blank = CreateBitmap(3, 2, k.layout.planes, k.layout.bits, nullptr);
        Bytes black(k.bits.size(), 0xEE);
        GetBitmapBits(blank, LONG(black.size()), black.data());
        EXPECT_EQ(black, Bytes(k.bits.size(), 0)) << label;
        EXPECT_EQ(SetBitmapBits(blank, DWORD(k.bits.size()), k.bits.data()), LONG(k.bits.size())) << label;
        GetBitmapBits(blank, LONG(out.size()), out.data());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(k.bits.size())), k.bits) << label;
        DeleteObject(made);
        DeleteObject(blank);
    }
}

struct ColourCase {
    Layout layout;
    Bytes bits;  // one pixel
    uint32_t colour;
};

TEST(BitmapBits, EachLayoutMeansItsColours) {
    const ColourCase cases[] = {
        {{1, 1}, {0x80, 0}, rgb(255, 255, 255)},
        {{1, 1}, {0x7F, 0}, rgb(0, 0, 0)},
        {{4, 1}, {0x80, 0, 0, 0, 0, 0, 0x80, 0}, rgb(255, 0, 0)},      // 9: planes 0 and 3
        {{4, 1}, {0, 0, 0, 0, 0x80, 0, 0x80, 0}, rgb(0, 0, 255)},      // 12: planes 2 and 3
        {{4, 1}, {0x80, 0, 0x80, 0, 0, 0, 0, 0}, rgb(128, 128, 0)},    // 3: planes 0 and 1
        {{1, 8}, {9, 0}, rgb(166, 202, 240)},
        {{1, 8}, {13, 0}, rgb(255, 0, 0)},
        {{1, 8}, {19, 0}, rgb(255, 255, 255)},
        {{1, 8}, {200, 0}, rgb(0, 0, 0)},                              // beyond the palette
        {{1, 16}, {0x00, 0x7C}, rgb(255, 0, 0)},
        {{1, 16}, {0x10, 0x42}, rgb(132, 132, 132)},
        {{1, 24}, {10, 20, 30, 0}, rgb(30, 20, 10)},
        {{1, 32}, {10, 20, 30, 99}, rgb(30, 20, 10)},
    };
    for (const ColourCase& k : cases) {
        HBITMAP bitmap = CreateBitmap(1, 1, k.layout.planes, k.layout.bits, k.bits.data());
        QImage image;
        bool mono = false;
        ASSERT_TRUE(windows::bitmapImage(bitmap, &image, &mono));
        EXPECT_EQ(image.pixel(0, 0), k.colour) << k.layout.planes << " x " << k.layout.bits << " " << int(k.bits[0]);
        EXPECT_EQ(mono, k.layout.planes == 1 && k.layout.bits == 1);
        DeleteObject(bitmap);
    }
}

TEST(BitmapBits, TooFewBytesFailAndLeaveTheBitmapAlone) {
    const Bytes bits = {0xFF, 0, 0xFF, 0, 0xFF, 0};
    HBITMAP bitmap = CreateBitmap(8, 3, 1, 1, bits.data());
    const Bytes other(6, 0);
    EXPECT_EQ(SetBitmapBits(bitmap, 5, other.data()), 0);
    EXPECT_EQ(SetBitmapBits(bitmap, 6, nullptr), 0);
    Bytes out(6, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 6, out.data()), 6);
    EXPECT_EQ(out, bits);
    // A short buffer takes what fits and says how much.
    Bytes part(3, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 3, part.data()), 3);
    EXPECT_EQ(part, (Bytes{0xFF, 0, 0xFF}));
    EXPECT_EQ(GetBitmapBits(bitmap, 0, part.data()), 0);
    EXPECT_EQ(GetBitmapBits(bitmap, 6, nullptr), 0);

    // A described row shorter than the layout's.
    BITMAP shortRows{0, 17, 2, 2, 1, 1, nullptr};
    EXPECT_EQ(CreateBitmapIndirect(&shortRows), 0u);
    BITMAP shortColour{0, 3, 2, 8, 1, 24, nullptr};
    EXPECT_EQ(CreateBitmapIndirect(&shortColour), 0u);
    DeleteObject(bitmap);
}

TEST(BitmapBits, UnknownLayoutsAndSizesFail) {
    struct Bad {
        int width, height;
        UINT planes, bits;
    };
    const Bad cases[] = {
        {8, 8, 2, 1}, {8, 8, 1, 4},  {8, 8, 1, 2},     {8, 8, 4, 8},      {8, 8, 0, 0},      {0, 8, 1, 1},
        {8, 0, 1, 1}, {-1, 8, 1, 1}, {32768, 1, 1, 1}, {1, 32768, 1, 1}, {32767, 32767, 1, 1},
        {8192, 1, 1, 32},  // a row of 32768 bytes, longer than a BITMAP tells
    };
    for (const Bad& k : cases) {
        EXPECT_EQ(CreateBitmap(k.width, k.height, k.planes, k.bits, nullptr), 0u)
            << k.width << " x " << k.height << ", " << k.planes << " x " << k.bits;
        BITMAP bm{0, int16_t(k.width), int16_t(k.height), 32766, BYTE(k.planes), BYTE(k.bits), nullptr};
        if (k.width <= 32767 && k.height <= 32767) {
            EXPECT_EQ(CreateBitmapIndirect(&bm), 0u) << k.width;
        }
    }
    BITMAP typed{1, 8, 8, 2, 1, 1, nullptr};
    EXPECT_EQ(CreateBitmapIndirect(&typed), 0u);
    EXPECT_EQ(CreateBitmapIndirect(nullptr), 0u);
    HBITMAP widest = CreateBitmap(8191, 1, 1, 32, nullptr);
    EXPECT_NE(widest, 0u);
    DeleteObject(widest);
}

TEST(BitmapObject, GetObjectFillsAtMostSizeBytes) {
    // A pasted mono bitmap of 100 x 50: 14 bytes a row, 700 in all.
    HBITMAP bitmap = CreateBitmap(100, 50, 1, 1, nullptr);
    BITMAP bm;
    std::memset(&bm, 0xEE, sizeof bm);
    EXPECT_EQ(GetObject(bitmap, 14, &bm), 14);
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, 50);
    EXPECT_EQ(bm.bmWidthBytes, 14);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    Bytes bits(1000);
    EXPECT_EQ(GetBitmapBits(bitmap, LONG(bits.size()), bits.data()), 700);

    std::memset(&bm, 0xEE, sizeof bm);
    EXPECT_EQ(GetObject(bitmap, 4, &bm), 4);
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, int16_t(0xEEEE));  // beyond the size given
    EXPECT_EQ(GetObject(bitmap, 1000, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBits, nullptr);
    EXPECT_EQ(GetObject(bitmap, 0, &bm), 0);
    EXPECT_EQ(GetObject(bitmap, 14, nullptr), 0);
    DeleteObject(bitmap);
}

TEST(BitmapObject, CreateBitmapIndirectKeepsTheRowLengthItWasGiven) {
    const Bytes rows = {0xA0, 0x11, 0x22, 0x33, 0x40, 0x44, 0x55, 0x66};
    BITMAP bm{0, 3, 2, 4, 1, 1, const_cast<uint8_t*>(rows.data())};
    HBITMAP bitmap = CreateBitmapIndirect(&bm);
    ASSERT_NE(bitmap, 0u);
    BITMAP got{};
    GetObject(bitmap, sizeof got, &got);
    EXPECT_EQ(got.bmWidthBytes, 4);
    Bytes out(8, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 8, out.data()), 8);
    EXPECT_EQ(out, (Bytes{0xA0, 0, 0, 0, 0x40, 0, 0, 0}));
    // Bits the program stored with that row length go back in as they came.
    EXPECT_EQ(SetBitmapBits(bitmap, 8, rows.data()), 8);
    EXPECT_EQ(SetBitmapBits(bitmap, 7, rows.data()), 0);
    DeleteObject(bitmap);

    // No bits to start with: black.
    BITMAP noBits{0, 2, 1, 6, 1, 24, nullptr};
    bitmap = CreateBitmapIndirect(&noBits);
    ASSERT_NE(bitmap, 0u);
    GetObject(bitmap, sizeof got, &got);
    EXPECT_EQ(got.bmBitsPixel, 24);
    out.assign(6, 0xEE);
    EXPECT_EQ(GetBitmapBits(bitmap, 6, out.data()), 6);
    EXPECT_EQ(out, Bytes(6, 0));
    DeleteObject(bitmap);
}

TEST(BitmapObject, StaleHandlesFailCleanly) {
    const size_t before = windows::testing::bitmapCount();
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_EQ(windows::testing::bitmapCount(), before + 1);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
    EXPECT_EQ(windows::testing::bitmapCount(), before);
    EXPECT_EQ(toolkit::idKind(bitmap), toolkit::IdKind::None);

    Bytes bits(16);
    BITMAP bm{};
    QImage image;
    for (HBITMAP h : {bitmap, HBITMAP(0), HBITMAP(0xFFFFFFF0u)}) {
        EXPECT_EQ(DeleteObject(h), FALSE);
        EXPECT_EQ(GetObject(h, sizeof bm, &bm), 0);
        EXPECT_EQ(GetBitmapBits(h, 16, bits.data()), 0);
        EXPECT_EQ(SetBitmapBits(h, 16, bits.data()), 0);
        EXPECT_FALSE(windows::bitmapImage(h, &image, nullptr));
    }
    // A new bitmap never takes an old handle.
    HBITMAP next = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_NE(next, bitmap);
    DeleteObject(next);

    // A device context is no bitmap, and stays its graf's.
    Client c;
    UId graf = UGRAFOPENIMAGE(c, 0, 4, 4, 24);
    HDC dc = UGRAFGETNATIVE(c, graf);
    EXPECT_EQ(DeleteObject(dc), FALSE);
    EXPECT_EQ(GetObject(dc, sizeof bm, &bm), 0);
    EXPECT_EQ(windows::grafOfDc(dc), graf);
    UGRAFCLOSEIMAGE(c, graf);
}

// The device-context table forgets a graf's context however the graf
// closes, so it never grows with grafs long gone.
class DeviceContexts : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        app = MakeApp();
        ASSERT_NE(app, 0u);
    }
    UId app = 0;
};

TEST_F(DeviceContexts, AreForgottenWhenTheirGrafClosesAnyWay) {
    UId w = MakeWindow(app, URect{0, 0, 200, 150});
    ASSERT_NE(w, 0u);
    URect r{0, 0, 4, 4};
    struct Case {
        const char* how;
        std::function<UId()> open;
        std::function<void(UId)> close;
    };
    const Case cases[] = {
        {"UWNDCLOSEDC", [&] { return UWNDOPENDC(c, w, 1); }, [&](UId g) { UWNDCLOSEDC(c, w, g, 0); }},
        {"UWNDCLOSESCREENDC", [&] { return UWNDOPENSCREENDC(c); }, [&](UId g) { UWNDCLOSESCREENDC(c, g); }},
        {"UGRAFCLOSEIMAGE", [&] { return UGRAFOPENIMAGE(c, 0, 50, 50, 1); }, [&](UId g) { UGRAFCLOSEIMAGE(c, g); }},
        {"UGRAFCLOSEBITMAP",
         [&] {
             UId screen = UWNDOPENSCREENDC(c);
             UId bitmap = UGRAFOPENBITMAP(c, screen, &r);
             UWNDCLOSESCREENDC(c, screen);
             return bitmap;
         },
         [&](UId g) { UGRAFCLOSEBITMAP(c, g); }},
        {"the window going away", [&] { return UWNDOPENDC(c, w, 1); },
         [&](UId) { ASSERT_TRUE(UINSTDESTROY(c, w, 1)); }},
    };
    for (const Case& k : cases) {
        const size_t before = windows::testing::deviceContextCount();
        UId graf = k.open();
        ASSERT_NE(graf, 0u) << k.how;
        HDC dc = UGRAFGETNATIVE(c, graf);
        ASSERT_NE(dc, 0u) << k.how;
        EXPECT_EQ(windows::testing::deviceContextCount(), before + 1) << k.how;
        k.close(graf);
        EXPECT_EQ(toolkit::findGraf(graf), nullptr) << k.how;
        EXPECT_EQ(windows::testing::deviceContextCount(), before) << k.how;
        EXPECT_EQ(windows::grafOfDc(dc), 0u) << k.how;
        EXPECT_EQ(toolkit::idKind(dc), toolkit::IdKind::None) << k.how;
        EXPECT_EQ(DeleteDC(dc), FALSE) << k.how;
    }
}

TEST_F(DeviceContexts, DeletingOneReleasesItsGrafButNotAWindows) {
    UId w = MakeWindow(app, URect{0, 0, 200, 150});
    UId windowGraf = UWNDOPENDC(c, w, 1);
    HDC windowDc = UGRAFGETNATIVE(c, windowGraf);
    EXPECT_EQ(DeleteDC(windowDc), FALSE);
    EXPECT_NE(toolkit::findGraf(windowGraf), nullptr);
    EXPECT_EQ(UGRAFGETNATIVE(c, windowGraf), windowDc);
    UWNDCLOSEDC(c, w, windowGraf, 0);

    UId graf = UGRAFOPENIMAGE(c, 0, 8, 8, 24);
    const size_t before = windows::testing::deviceContextCount();
    HDC dc = UGRAFGETNATIVE(c, graf);
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(toolkit::findGraf(graf), nullptr);
    EXPECT_EQ(windows::testing::deviceContextCount(), before);
    EXPECT_EQ(DeleteDC(dc), FALSE);
}

// Bitmaps copied straight into a graf through its device context: the
// pixels land where the graf's mapping puts them, within its clip; a mono
// source takes the graf's text and back colours.
TEST_F(DeviceContexts, BitBltCopiesAMemoryContextsBitmapThroughTheGraf) {
    // 3 x 2: red, green, blue / white, black, grey.
    const uint8_t bits[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 128, 128, 128, 0};
    HBITMAP colour = CreateBitmap(3, 2, 1, 32, bits);
    ASSERT_NE(colour, 0u);
    UId graf = UGRAFOPENIMAGE(c, 0, 8, 6, 24);
    HDC dc = UGRAFGETNATIVE(c, graf);
    HDC memory = CreateCompatibleDC(dc);
    ASSERT_NE(memory, 0u);
    const HGDIOBJ stock = SelectObject(memory, colour);
    ASSERT_NE(stock, 0u);
    EXPECT_EQ(DeleteObject(colour), FALSE);  // still selected
    EXPECT_EQ(DeleteObject(stock), FALSE);   // the stock bitmap stays
    // A bitmap is in one memory context at a time.
    HDC other = CreateCompatibleDC(0);
    EXPECT_EQ(SelectObject(other, colour), 0u);

    UGRAFSETORIGIN(c, graf, -2, -1);  // logical (0, 0) is device (2, 1)
    ASSERT_EQ(BitBlt(dc, 0, 0, 3, 2, memory, 0, 0, SRCCOPY), TRUE);
    auto pixel = [&](int x, int y) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        toolkit::testing::grafPixels(graf, &w, &h, &pixels);
        return pixels[size_t(y * w + x)] | 0xFF000000u;
    };
    EXPECT_EQ(pixel(2, 1), rgb(255, 0, 0));
    EXPECT_EQ(pixel(4, 1), rgb(0, 0, 255));
    EXPECT_EQ(pixel(3, 2), rgb(0, 0, 0));
    EXPECT_EQ(pixel(1, 1), rgb(255, 255, 255));  // untouched
    EXPECT_EQ(pixel(5, 1), rgb(255, 255, 255));
    // Part of the source, and nothing past its edge.
    ASSERT_EQ(BitBlt(dc, -2, 3, 4, 2, memory, 1, 1, SRCCOPY), TRUE);
    EXPECT_EQ(pixel(0, 4), rgb(0, 0, 0));
    EXPECT_EQ(pixel(1, 4), rgb(128, 128, 128));
    EXPECT_EQ(pixel(2, 4), rgb(255, 255, 255));
    EXPECT_EQ(pixel(0, 5), rgb(255, 255, 255));
    // Only straight copies.
    EXPECT_EQ(BitBlt(dc, 0, 0, 3, 2, memory, 0, 0, 0x00EE0086), FALSE);

    // A mono bitmap: black in the text colour, white in the back colour.
    const uint8_t monoBits[] = {0x40, 0, 0x40, 0};  // 2 x 2: black, white per row
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, monoBits);
    EXPECT_EQ(SelectObject(memory, mono), colour);
    UGrafText text{};
    text.colour = UGrafColor{0, 0, 255, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x4, &text);
    UGrafBack back{};
    back.colour = UGrafColor{255, 255, 0, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Back, 0x2, &back);
    ASSERT_EQ(BitBlt(dc, 4, 3, 2, 2, memory, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(pixel(6, 4), rgb(0, 0, 255));
    EXPECT_EQ(pixel(7, 4), rgb(255, 255, 0));

    EXPECT_EQ(SelectObject(memory, stock), mono);
    EXPECT_EQ(DeleteObject(colour), TRUE);
    EXPECT_EQ(DeleteObject(mono), TRUE);
    EXPECT_EQ(DeleteDC(memory), TRUE);
    EXPECT_EQ(DeleteDC(memory), FALSE);
    EXPECT_EQ(DeleteDC(other), TRUE);
    EXPECT_EQ(BitBlt(dc, 0, 0, 3, 2, memory, 0, 0, SRCCOPY), FALSE);
    UGRAFCLOSEIMAGE(c, graf);
}

TEST(LoadBitmap, ReadsTheProgramsPicturesByIdOrName) {
    const uint32_t module = toolkit::testing::moduleId();
    for (HBITMAP made : {LoadBitmap(module, 8998), LoadBitmap(module, "#8998")}) {
        ASSERT_NE(made, 0u);
        BITMAP bm{};
        ASSERT_EQ(GetObject(made, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 32);
        EXPECT_EQ(bm.bmHeight, 32);
        EXPECT_EQ(bm.bmPlanes, 1);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        QImage pixels;
        ASSERT_TRUE(windows::bitmapImage(made, &pixels, nullptr));
        EXPECT_EQ(pixels.pixel(16, 26) | 0xFF000000u, rgb(0, 0, 0));  // the sign's dot
        EXPECT_EQ(DeleteObject(made), TRUE);
    }
    EXPECT_EQ(LoadBitmap(module, 4242), 0u);
    EXPECT_EQ(LoadBitmap(module, "8998"), 0u);
    EXPECT_EQ(LoadBitmap(module, "#89x"), 0u);
    // By a name of letters: the palette's faces.
    for (const auto& [name, height] : {std::pair{"PB", 305}, std::pair{"BW", 304}}) {
        const HBITMAP face = LoadBitmap(module, name);
        ASSERT_NE(face, 0u) << name;
        BITMAP bm{};
        ASSERT_EQ(GetObject(face, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 30);
        EXPECT_EQ(bm.bmHeight, height);
        EXPECT_EQ(DeleteObject(face), TRUE);
    }
    for (const char* bad : {"../PB", "P B", "", "PBX"}) EXPECT_EQ(LoadBitmap(module, bad), 0u) << bad;
    EXPECT_EQ(LoadBitmap(module + 1, 8998), 0u);
}

}  // namespace
