// A new document with its chart drawing, the symbol managers working on it,
// the document colours and pattern brushes, and surfaces to draw on: a shown
// window whose port allows regions (as a chart window's does), or an
// off-screen bitmap, which the port treats as a printer page.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "tests/platform/InstanceFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramHome.h"
#include "text/VarText.h"

// What a failure raised inside body leaves, 0 when none.
inline int16_t FailureOf(const std::function<void()>& body) {
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    return error;
}

class SymbolTest : public InstanceTest {
protected:
    static constexpr uint32_t kWhitePixel = 0xFFFFFFFF, kBlackPixel = 0xFF000000;
    static constexpr int16_t kChart = TDocRoot::kChartDrawing;

    void SetUp() override {
        InstanceTest::SetUp();
        ASSERT_TRUE(home.ok());
        setenv("VELTRANE_CLOCK", "manual", 1);
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
        InitVLTColors();
        ASSERT_TRUE(InitBrushMgr());
        ASSERT_TRUE(InitSymbolManager());
        root = new TDocRoot;
        root->IDocRoot(nullptr);
        ASSERT_TRUE(root->IUsingDefaults());
        SetSymManDocRoot(root, kChart);
        savedPort = imgGetPort();
    }

    void TearDown() override {
        CloseSurfaces();
        SetSymManDocRoot(nullptr, 0);
        if (root) root->Free();
        DestroySymbolManager();
        DestroyBrushMgr();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
    }

    // --- The document ------------------------------------------------------

    OMDwgRec* Chart() { return root->GetDwgPtr(kChart); }
    OMObjectRec* Obj(int16_t index) { return Chart()->objects->GetObjectPtr(index); }
    OMLineRec* Vertex(int16_t index) { return Chart()->vertices->GetLinePtr(index); }

    // A visible symbol with a one-pixel black outline over a solid white fill.
    int16_t AddObject(int16_t shape, QDRect bounds) {
        const int16_t index = Chart()->objects->InsertObject();
        OMObjectRec* o = Obj(index);
        o->shape = static_cast<uint8_t>(shape);
        o->bounds = bounds;
        o->visible = 1;
        o->textBackground = 1;
        o->lineAttr = 1;
        o->penPattern = 12;
        o->penColor = kVLTBlack;
        o->fillPattern = 2;
        o->fillColor = kVLTWhite;
        return index;
    }

    int16_t AddVertex(QDPoint p) {
        const int16_t index = Chart()->vertices->InsertLine();
        Vertex(index)->point = p;
        return index;
    }

    // A palette line between two new vertices; its rectangle the points'
    // grown by its thickness.
    int16_t AddLine(QDPoint a, QDPoint b, uint8_t lineAttr = 1) {
        const int16_t first = AddVertex(a), second = AddVertex(b);
        Vertex(first)->next = second;
        Vertex(second)->prev = first;
        const int16_t index = AddObject(kShapePaletteLineNumber, QDRect{});
        Obj(index)->firstVertex = first;
        Obj(index)->lineAttr = lineAttr;
        SetLinePoints(Obj(index), root, kChart, a, b);
        return index;
    }
    static constexpr int16_t kShapePaletteLineNumber = 3;

    // A styled-text record: the text in one run of the font, size and face
    // given, its text-edit record the rectangle and justification given, and
    // a number when one is given.
    VMemDesc* MakeText(const std::string& text, QDRect dest, int16_t justification = 0, int32_t number = -1,
                       int16_t size = 10, uint8_t face = 0, int16_t font = 1) {
        VMemDesc* handle = VMemAllocHandle(VVarText::kHeadSize);
        VVarText t(handle);
        t.SetSymbolText(text.data(), static_cast<int32_t>(text.size()));
        tyScrpSTElement run{};
        run.font = font;
        run.size = size;
        run.face = face;
        uint8_t runs[2 + sizeof run];
        const int16_t one = 1;
        std::memcpy(runs, &one, 2);
        std::memcpy(runs + 2, &run, sizeof run);
        t.SetSymbolStyleHandle(runs, 1);
        if (number >= 0) t.SetSymbolNumber(number);
        newShortMTERec layout{dest, justification, 0, 0};
        t.SetMTERec(&layout, 1, 7);
        return handle;
    }

    QDRect DestRectOf(int16_t index) {
        VVarText t(Obj(index)->text);
        return t.GetMTERec(1)->destRect;
    }

    // --- Surfaces ----------------------------------------------------------

    // A shown window of that content size, its graf and a port on it that is
    // current and allows regions.
    void OpenWindow(int16_t width, int16_t height) {
        CloseSurfaces();
        app = MakeApp();
        ASSERT_NE(app, 0u);
        UMSGSEND(c, app, umsg::Show, 1, 1);
        window = MakeWindow(app, URect{0, 0, static_cast<int16_t>(width + 40), static_cast<int16_t>(height + 60)});
        ASSERT_NE(window, 0u);
        UMSGSEND(c, window, umsg::Show, 1, 1);
        Drain();
        windowGraf = UWNDOPENDC(c, window, 1);
        ASSERT_NE(windowGraf, 0u);
        int w = 0, h = 0;
        ASSERT_TRUE(toolkit::testing::imageSize(window, &w, &h));
        ASSERT_GE(w, width);
        ASSERT_GE(h, height);
        surfaceWidth = width;
        surfaceHeight = height;
        MakePort(windowGraf, window, width, height);
        URect all{0, 0, width, height};
        UGrafFill white{ugrafstyle::Solid, 0, ugrafmode::Copy, MapVLTToUCSColor(kVLTWhite), 0};
        UGRAFSETATTRS(c, windowGraf, 0, ugrafattr::Fill, 31, &white);
        UGRAFDRAWRECT(c, windowGraf, &all, uverb::Fill);
    }

    // A white off-screen bitmap and a port on it: printing, no regions.
    // Depth 1 gives a device without colour.
    void OpenBitmap(int16_t width, int16_t height, int depth = 24) {
        CloseSurfaces();
        if (depth == 1) {
            bitmap = UGRAFOPENIMAGE(c, 0, width, height, 1);
        } else {
            screen = UWNDOPENSCREENDC(c);
            ASSERT_NE(screen, 0u);
            URect frame{0, 0, width, height};
            bitmap = UGRAFOPENBITMAP(c, screen, &frame);
        }
        ASSERT_NE(bitmap, 0u) << c.code;
        surfaceWidth = width;
        surfaceHeight = height;
        MakePort(bitmap, 0, width, height);
    }

    // Puts the previous port back and closes the surfaces opened.
    void CloseSurfaces() {
        imgSetPort(savedPort);
        if (port) port->Free();
        port = nullptr;
        Client ignored;
        if (windowGraf) UWNDCLOSEDC(ignored, window, windowGraf, 0);
        if (bitmap) UGRAFRELEASE(ignored, UGRAFCLOSEBITMAP(ignored, bitmap));
        if (screen) UWNDCLOSESCREENDC(ignored, screen);
        windowGraf = bitmap = screen = 0;
    }

    void MakePort(UId graf, UId owner, int16_t width, int16_t height) {
        port = new imgPortUCS;
        port->IImgPortUCS(nullptr, 0, 0, width, height);
        port->SetDC(graf, owner);
        port->Focus(1);
    }

    UId Graf() const { return windowGraf ? windowGraf : bitmap; }

    PixelImage Capture() {
        PixelImage image;
        if (windowGraf) {
            image = PixelImage(surfaceWidth, surfaceHeight, 0);
            for (int y = 0; y < surfaceHeight; ++y)
                for (int x = 0; x < surfaceWidth; ++x) image.at(x, y) = toolkit::testing::pixelAt(window, x, y);
            return image;
        }
        int w = 0, h = 0;
        EXPECT_TRUE(toolkit::testing::grafPixels(bitmap, &w, &h, &image.pixels));
        image.width = w;
        image.height = h;
        return image;
    }

    static uint32_t PixelOf(int32_t colour) {
        const tagUGrafColor c = MapVLTToUCSColor(colour);
        return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    }

    // --- What the toolkit cannot do yet ----------------------------------

    static bool RegionsPending() {
        Client probe;
        const URect r{0, 0, 4, 4};
        const UId region = UGRAFCREATERECTRGN(probe, 0, &r);
        if (region) UGRAFRELEASE(probe, region);
        return probe.code == ustatus::kGrafCannotMake;
    }

    bool TextPending() {
        Client probe;
        int16_t w = 0, h = 0;
        UGRAFMEASURETEXT(probe, Graf(), "a", 1, &w, &h, 0, 0);
        return probe.code == ustatus::kGrafCannotMake;
    }

    ProgramHome home;
    TDocRoot* root = nullptr;
    imgPort* savedPort = nullptr;
    imgPortUCS* port = nullptr;
    UId app = 0, window = 0, windowGraf = 0, screen = 0, bitmap = 0;
    int16_t surfaceWidth = 0, surfaceHeight = 0;
};

#define SKIP_WITHOUT_REGIONS() \
    if (RegionsPending()) GTEST_SKIP() << "the toolkit's regions are not built yet"
