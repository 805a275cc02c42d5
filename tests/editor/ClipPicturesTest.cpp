// Pictures of the marked items for the clipboard: the script's and the
// bitmap's rectangles and where the items fall in them, colour as the
// document says, and the window's port and the symbol managers left as they
// were, after a failure while drawing too.
#include <gtest/gtest.h>

#include <cstring>

#include "document/OMDefaultRec.h"
#include "framework/MemDesc.h"
#include "imaging/imgPort.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Scripts.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/Kernel.h"
#include "platform/windows/Metafile.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

constexpr uint16_t kPicturePlane = 0x4000;

class ClipPictures : public ChartDocumentTest {
protected:
    int16_t Marked(QDRect r, uint32_t colour = 1) {
        ObjectSpec s;
        s.bounds = r;
        s.penColor = colour;
        const int16_t i = AddObject(root, s);
        Obj(root, i)->marks |= kPicturePlane;
        return i;
    }
    URect ScriptFrame(UId script) {
        UGrafInfo info{};
        EXPECT_TRUE(UGRAFGETINFO(gClient, script, &info));
        return info.rect;
    }
    // The script's metafile played at its frame's size.
    PixelImage Played(UId script) {
        const URect f = ScriptFrame(script);
        PixelImage image(f.right - f.left, f.bottom - f.top, 0);
        const HGLOBAL bits = GetMetaFileBits(UGRAFGETNATIVESCRIPT(gClient, script)->hmf);
        const auto* p = static_cast<const char*>(GlobalLock(bits));
        const std::string bytes(p, GlobalSize(bits));
        GlobalUnlock(bits);
        GlobalFree(bits);
        EXPECT_TRUE(toolkit::testing::playMetafile(bytes, image.width, image.height, &image.pixels));
        return image;
    }
    PixelImage Bitmap(UId image) {
        PixelImage out;
        const UId graf = UGRAFOPENIMAGE(gClient, image);
        EXPECT_TRUE(toolkit::testing::grafPixels(graf, &out.width, &out.height, &out.pixels));
        UGRAFCLOSEIMAGE(gClient, graf);
        return out;
    }
    static bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128; }
    static bool Reddish(uint32_t p) { return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; }
};

TEST_F(ClipPictures, TheScriptAndTheBitmapCoverTheMarkedBoundsWithTheirMargins) {
    Marked(QDRect{100, 100, 150, 200}, kVLTRed);
    OMChartWindow* window = Open(doc);
    ASSERT_NE(window, nullptr);
    imgPort* port = imgGetPort();
    TDocRoot* managersRoot = nullptr;
    int16_t managersDrawing = 0;
    GetSymManDocRoot(managersRoot, managersDrawing);

    for (uint8_t colour : {1, 0}) {
        SCOPED_TRACE(colour);
        OMDefaultRec* d = root->LockDefaults();
        d->copyPicturesInColor = colour;
        root->UnlockDefaults();
        const UId script = root->GetClipScriptID(kChart, kPicturePlane);
        ASSERT_NE(script, 0u);
        const URect f = ScriptFrame(script);
        EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{96, 96, 204, 154}));
        // Drawn 2 further right and down than the frame: the origin is 2 up
        // and left of it.
        const PixelImage played = Played(script);
        EXPECT_TRUE(Dark(played.at(6, 20)) || Reddish(played.at(6, 20)));
        EXPECT_FALSE(Dark(played.at(4, 20)) || Reddish(played.at(4, 20)));
        bool red = false;
        for (uint32_t p : played.pixels) red = red || Reddish(p);
        EXPECT_EQ(red, colour == 1);
        UGRAFRELEASE(gClient, script);

        // The bitmap is always in colour, its items 2 in from its edge.
        const UId bitmap = root->GetClipBitmapID(kChart, kPicturePlane);
        ASSERT_NE(bitmap, 0u);
        const PixelImage image = Bitmap(bitmap);
        EXPECT_EQ(image.width, 104);
        EXPECT_EQ(image.height, 54);
        EXPECT_TRUE(Reddish(image.at(2, 20)));
        EXPECT_FALSE(Reddish(image.at(1, 20)));
        UGRAFRELEASE(gClient, bitmap);
    }
    // The window's port and the managers are as they were.
    EXPECT_EQ(imgGetPort(), port);
    TDocRoot* r = nullptr;
    int16_t dr = -1;
    GetSymManDocRoot(r, dr);
    EXPECT_EQ(r, managersRoot);
    EXPECT_EQ(dr, managersDrawing);

    // Nothing marked: the margins around nothing.
    const UId empty = root->GetClipScriptID(kChart, 0x0800);
    ASSERT_NE(empty, 0u);
    const URect f = ScriptFrame(empty);
    EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{-4, -4, 4, 4}));
    UGRAFRELEASE(gClient, empty);
    const UId emptyBitmap = root->GetClipBitmapID(kChart, 0x0800);
    ASSERT_NE(emptyBitmap, 0u);
    EXPECT_EQ(Bitmap(emptyBitmap).width, 4);
    UGRAFRELEASE(gClient, emptyBitmap);
}

TEST_F(ClipPictures, AFailureWhileDrawingLeavesThePortAndTheManagersAsTheyWere) {
    const int16_t i = Marked(QDRect{100, 100, 150, 200});
    OMChartWindow* window = Open(doc);
    ASSERT_NE(window, nullptr);
    imgPort* port = imgGetPort();
    TDocRoot* managersRoot = nullptr;
    int16_t managersDrawing = 0;
    GetSymManDocRoot(managersRoot, managersDrawing);
    // With no manager for its shape, drawing the symbol fails.
    SymbolManager* const manager = gShapeManagerTable[4];
    gShapeManagerTable[4] = nullptr;
    for (bool bitmap : {false, true}) {
        SCOPED_TRACE(bitmap);
        UId made = 0;
        const int16_t error = RaisedBy([&] {
            made = bitmap ? root->GetClipBitmapID(kChart, kPicturePlane) : root->GetClipScriptID(kChart, kPicturePlane);
        });
        EXPECT_NE(error, 0);
        EXPECT_EQ(made, 0u);
        EXPECT_EQ(imgGetPort(), port);
        TDocRoot* r = nullptr;
        int16_t dr = -1;
        GetSymManDocRoot(r, dr);
        EXPECT_EQ(r, managersRoot);
        EXPECT_EQ(dr, managersDrawing);
    }
    gShapeManagerTable[4] = manager;
    // The window draws again.
    root->InvalidateSymbol(kChart, i);
    EXPECT_GT(Picture(window).width, 0);
}

}  // namespace
