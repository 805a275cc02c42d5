// The toolkit clipboard on the system's and the Windows clipboard calls on
// it: formats named the same in every run, data published only at the close
// and in the order put, pictures going out as a metafile and a PNG, and what
// comes in converted and bounded.
#include "platform/toolkit/Clipboard.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Scripts.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/windows/ClipboardFormats.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/Metafile.h"

namespace {

using toolkit::testing::clipboardBytes;
using toolkit::testing::clipboardFormats;
using toolkit::testing::setClipboard;

constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

// The kind says what UCLIPSETDATA is handed for this format: the bytes themselves, or, for
// kKindMemory, the id of a memory block that holds them.
UId Register(const char* name, uint32_t kind = uclip::kKindBytes) {
    UClipFormatRec r{kind, {'F', 'n', 't', '#'}, name};
    Client c;
    return UCLIPREGISTER(c, &r);
}

// A closed script with a red square on white.
UId RedSquareScript(URect frame) {
    Client c;
    const UId graf = UGRAFOPENSCRIPT(c, &frame, 0);
    EXPECT_NE(graf, 0u);
    UGrafFill fill{ugrafstyle::Solid, 0, ugrafmode::Copy, UGrafColor{255, 0, 0, 0}, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1F, &fill);
    // The square covers 2 to 8 in from the frame's corner, both ways. Measured from that corner,
    // (5, 5) is red and (15, 15) is background, which the pixel checks rely on.
    URect square{int16_t(frame.left + 2), int16_t(frame.top + 2), int16_t(frame.left + 8), int16_t(frame.top + 8)};
    UGRAFDRAWRECT(c, graf, &square, uverb::Fill);
    return UGRAFCLOSESCRIPT(c, graf);
}

class ToolkitClipboard : public ::testing::Test {
protected:
    void SetUp() override { setClipboard({}); }
    void TearDown() override {
        Client c;
        // A test that stops at a failed assertion may leave the clipboard open, and the next
        // test's open would then be refused.
        UCLIPCLOSE(c);
        setClipboard({});
    }
};

TEST_F(ToolkitClipboard, FormatsAreNamedTheSameInEveryRunAndOursKeepTheirNumbers) {
    // These three names have fixed numbers whatever the order of registration. Other names get
    // numbers from 0xC100 up, so they cannot run into the fixed ones.
    EXPECT_EQ(Register("VLT Private", uclip::kKindMemory), uclip::kTypeBase | 0xC000);
    EXPECT_EQ(Register("VLT(Text Styles)"), uclip::kTypeBase | 0xC001);
    EXPECT_EQ(Register("VLT(Text Fonts)"), uclip::kTypeBase | 0xC002);
    const UId other = Register("Some Other Format");
    EXPECT_EQ(Register("Some Other Format"), other);
    EXPECT_GE(other & 0xFFFF, 0xC100u);
    EXPECT_NE(Register("Some Other Format 2"), other);
    Client c;
    UClipFormatRec nameless{uclip::kKindBytes, {}, nullptr};
    EXPECT_EQ(UCLIPREGISTER(c, &nameless), 0u);
    EXPECT_EQ(c.code, 13314);
}

TEST_F(ToolkitClipboard, WhatIsPutIsPublishedAtTheCloseInTheOrderPut) {
    setClipboard({{"text/plain;charset=utf-8", "before"}});
    const UId styles = Register("VLT(Text Styles)");
    const UId priv = Register("VLT Private", uclip::kKindMemory);
    Client c;
    ASSERT_TRUE(UCLIPOPEN(c, 0));
    EXPECT_FALSE(UCLIPOPEN(c, 1));
    EXPECT_EQ(c.code, 13317);
    const char text[] = "caf\xE9\r\nline";
    // The size counts the ending zero, which is not published. On the way out the single byte 0xE9
    // becomes the two UTF-8 bytes C3 A9, and the carriage return and line feed become a line feed
    // alone.
    ASSERT_TRUE(UCLIPSETDATA(c, uclip::kText, text, sizeof text, 0));
    ASSERT_TRUE(UCLIPSETDATA(c, styles, "\x01\x00runs", 6, 0));
    const UId block = UMEMALLOC(c, 0, 3);
    std::memcpy(UMEMLOCK(c, block), "B12", 3);
    UMEMUNLOCK(c, block);
    // What is passed is the address of the block's id, not its contents. Success hands the block
    // over, so the caller must neither use nor free it afterwards.
    ASSERT_TRUE(UCLIPSETDATA(c, priv, &block, sizeof block, 0));
    // The block is the clipboard's now.
    UMEMGETSIZE(c, block);
    EXPECT_EQ(c.code, 2050);
    // Until the close the clipboard holds what it held.
    EXPECT_EQ(clipboardBytes("text/plain;charset=utf-8"), "before");
    UCLIPCLOSE(c);
    EXPECT_EQ(clipboardFormats(), (std::vector<std::string>{"text/plain;charset=utf-8",
                                                            "application/x-veltrane-textstyles",
                                                            "application/x-veltrane-private"}));
    EXPECT_EQ(clipboardBytes("text/plain;charset=utf-8"), "caf\xC3\xA9\nline");
    // The block's bytes (blocks are sized in steps of 16).
    EXPECT_EQ(clipboardBytes("application/x-veltrane-private").substr(0, 3), "B12");

    // Writing is refused unless open for it; a close with nothing put empties.
    EXPECT_FALSE(UCLIPSETDATA(c, uclip::kText, text, sizeof text, 0));
    EXPECT_EQ(c.code, 13313);
    // Opening for writing and closing again counts as publishing nothing, so the text and the two
    // private formats from above disappear.
    ASSERT_TRUE(UCLIPOPEN(c, 0));
    UCLIPCLOSE(c);
    EXPECT_TRUE(clipboardFormats().empty());
}

TEST_F(ToolkitClipboard, AScriptGoesOutAsItsMetafileAndAPictureAndABitmapTakesThePicturesPlace) {
    Client c;
    const URect frame{10, 20, 30, 40};
    for (bool bitmapFirst : {false, true}) {
        // Script and image are made anew in each round because the clipboard releases both, and
        // the ids from the round before are dead.
        const UId script = RedSquareScript(frame);
        auto object = std::make_unique<toolkit::ImageObject>();
        object->image = QImage(4, 3, QImage::Format_RGB32);
        object->image.fill(0xFF0000FFu);
        const UId image = toolkit::addGrafObject(std::move(object));
        ASSERT_TRUE(UCLIPOPEN(c, 0));
        if (bitmapFirst) ASSERT_TRUE(UCLIPSETDATA(c, uclip::kBitmap, &image, sizeof image, 1));
        ASSERT_TRUE(UCLIPSETDATA(c, uclip::kMetafile, &script, sizeof script, 1));
        if (!bitmapFirst) ASSERT_TRUE(UCLIPSETDATA(c, uclip::kBitmap, &image, sizeof image, 1));
        UCLIPCLOSE(c);
        const std::vector<std::string> expected =
            bitmapFirst ? std::vector<std::string>{"image/png", "image/x-wmf"}
                        : std::vector<std::string>{"image/x-wmf", "image/png"};
        // A script brings a PNG of its own, but here a bitmap is put as well, so a single PNG is
        // listed, in the position where the bitmap was put. Its size of 4 by 3 tells it from the
        // script's picture, which would be 20 by 20.
        EXPECT_EQ(clipboardFormats(), expected);
        // The PNG is the bitmap; the metafile plays the red square back.
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(toolkit::testing::decodeImage(clipboardBytes("image/png"), &w, &h, &pixels));
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 3);
        ASSERT_TRUE(toolkit::testing::playMetafile(clipboardBytes("image/x-wmf"), 20, 20, &pixels));
        // The index is y times the width plus x. The metafile is played at 20 by 20, the size of
        // its frame, so the script's coordinates map to pixels one to one.
        EXPECT_EQ(pixels[5 * 20 + 5], kRed);
        EXPECT_EQ(pixels[15 * 20 + 15], kWhite);
        // Both were the clipboard's to release.
        EXPECT_EQ(toolkit::findGrafObject(script), nullptr);
        EXPECT_EQ(toolkit::findGrafObject(image), nullptr);
    }
    // A script alone gives its picture as the PNG too, at its frame's size.
    const UId script = RedSquareScript(frame);
    ASSERT_TRUE(UCLIPOPEN(c, 0));
    ASSERT_TRUE(UCLIPSETDATA(c, uclip::kMetafile, &script, sizeof script, 1));
    UCLIPCLOSE(c);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(toolkit::testing::decodeImage(clipboardBytes("image/png"), &w, &h, &pixels));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(pixels[5 * 20 + 5] | 0xFF000000u, kRed);
}

TEST_F(ToolkitClipboard, WhatComesInIsConvertedAndBounded) {
    const UId priv = Register("VLT Private", uclip::kKindMemory);
    // The text holds each case at once: a two-byte character that fits the single-byte text, a
    // proper line end, a lone carriage return that must gain a line feed, and a character with no
    // equivalent, which becomes a question mark.
    setClipboard({{"text/plain;charset=utf-8", "na\xC3\xAFve\r\nnext\rlast \xE2\x98\x83"},
                  {"application/x-veltrane-private", std::string("F\0x", 3)}});
    Client c;
    EXPECT_TRUE(UCLIPISAVAILABLE(c, uclip::kText));
    EXPECT_TRUE(UCLIPISAVAILABLE(c, uclip::kOemText));
    EXPECT_FALSE(UCLIPISAVAILABLE(c, uclip::kMetafile));
    EXPECT_FALSE(UCLIPISAVAILABLE(c, uclip::kBitmap));
    // Reading needs the clipboard open for it.
    char buffer[64] = {};
    EXPECT_EQ(UCLIPGETDATA(c, uclip::kText, buffer, sizeof buffer), 0u);
    EXPECT_EQ(c.code, 13313);
    ASSERT_TRUE(UCLIPOPEN(c, 1));
    const std::string expected = "na\xEFve\r\nnext\r\nlast ?";
    // With no buffer the call reports the size needed, ending zero included: 19 characters and so
    // 20 bytes. Asking first lets a caller allocate the right amount.
    EXPECT_EQ(UCLIPGETDATA(c, uclip::kText, nullptr, 0), expected.size() + 1);
    // A buffer that is too small gets what fits and no ending zero, which is why the string below
    // is built with its length given.
    EXPECT_EQ(UCLIPGETDATA(c, uclip::kText, buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "na\xEFve");
    EXPECT_EQ(UCLIPGETDATA(c, uclip::kText, buffer, sizeof buffer), expected.size() + 1);
    EXPECT_EQ(std::string(buffer), expected);
    UId block = 0;
    // For this format the result is the id of a block, so the returned size is that of the id. The
    // block is the caller's and is freed below.
    EXPECT_EQ(UCLIPGETDATA(c, priv, &block, sizeof block), sizeof block);
    EXPECT_GE(UMEMGETSIZE(c, block), 3u);
    EXPECT_EQ(std::memcmp(UMEMLOCK(c, block), "F\0x", 3), 0);
    UMEMUNLOCK(c, block);
    UMEMFREE(c, block);
    UId script = 0;
    EXPECT_EQ(UCLIPGETDATA(c, uclip::kMetafile, &script, sizeof script), 0u);
    EXPECT_EQ(c.code, 13315);
    UCLIPCLOSE(c);

    // A metafile that sets no window, or is no metafile, is refused.
    std::string noWindow = std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(12, '\0') +
                           std::string("\x03\x00\x00\x00\x00\x00", 6);
    for (const std::string& wmf : {noWindow, std::string("not a metafile at all")}) {
        setClipboard({{"image/x-wmf", wmf}});
        ASSERT_TRUE(UCLIPOPEN(c, 1));
        EXPECT_EQ(UCLIPGETDATA(c, uclip::kMetafile, &script, sizeof script), 0u);
        // This code differs from the 13315 above: there the format was absent, while here it is
        // present but cannot be turned into a script.
        EXPECT_EQ(c.code, 13316);
        UCLIPCLOSE(c);
    }
}

TEST_F(ToolkitClipboard, WindowsSeesAnImageAsABitmapAndAPackedDib) {
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
    // Three by two: red, white, red / white, red, white.
    setClipboard({{"image/png", toolkit::testing::encodePng(3, 2, {kRed, kWhite, kRed, kWhite, kRed, kWhite})}});
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));
    const HGLOBAL dib = HGLOBAL(GetClipboardData(CF_DIB));
    ASSERT_NE(dib, 0u);
    // The same handle until the clipboard changes.
    EXPECT_EQ(GetClipboardData(CF_DIB), dib);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
    ASSERT_NE(p, nullptr);
    BITMAPINFOHEADER h{};
    std::memcpy(&h, p, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 24);
    // Bottom-up rows of 12 bytes: the bottom row first, blue green red.
    const uint8_t* bottom = p + 40;
    // Three pixels of 3 bytes make 9, padded to 12 since DIB rows end on a multiple of four. The
    // bottom row is white, red, white, so its first blue is 255, and the second pixel has blue 0
    // and red 255.
    EXPECT_EQ(bottom[0], 255);
    EXPECT_EQ(bottom[3 + 2], 255);
    EXPECT_EQ(bottom[3 + 0], 0);
    const uint8_t* top = p + 40 + 12;
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    GlobalUnlock(dib);
    const HBITMAP bitmap = HBITMAP(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    ASSERT_NE(GetObject(bitmap, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    // Once the program puts something else, the old handles are gone.
    Client c;
    ASSERT_TRUE(UCLIPOPEN(c, 0));
    UCLIPSETDATA(c, uclip::kText, "x", 2, 0);
    UCLIPCLOSE(c);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    // A size of 0 shows that the memory itself has been released. The handles belong to the
    // clipboard, so the program must not free them or keep them past a change.
    EXPECT_EQ(GlobalSize(dib), 0u);
    EXPECT_EQ(GetClipboardData(CF_DIB), 0u);
}

}  // namespace
