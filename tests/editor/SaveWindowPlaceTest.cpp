// A document saved with its chart window open keeps the window's place and
// scroll position, as closing the window keeps them.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/TDocRoot.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "shell/WindowPlacement.h"
#include "tests/editor/ChartWindowFixture.h"

namespace {

using SaveWindowPlace = ChartWindowTest;

TEST_F(SaveWindowPlace, TheOpenWindowHandsItsPlaceAndScrollToTheDrawing) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc, tagRECT{30, 40, 450, 360});
    ASSERT_NE(w, nullptr);
    OMDwgRec* d = chart::Dwg(Root(doc));
    d->windowRect = QDRect{0, 0, 0, 0};
    d->scrollV = d->scrollH = 1234;

    Root(doc)->PrepareDocForSavePrint();

    tagRECT normal{};
    ASSERT_TRUE(GetNormWindowRect(w->fInstance, &normal));
    QDRect expected{};
    imgPreferredToImgRect(normal, expected);
    d = chart::Dwg(Root(doc));
    EXPECT_EQ(d->windowRect.top, expected.top);
    EXPECT_EQ(d->windowRect.left, expected.left);
    EXPECT_EQ(d->windowRect.bottom, expected.bottom);
    EXPECT_EQ(d->windowRect.right, expected.right);
    EXPECT_NE(d->windowRect.right, 0);
    UCanvasRec canvas{};
    ASSERT_TRUE(UINSTGETATTR(gClient, w->fInstance, uattr::Canvas, &canvas, sizeof canvas));
    EXPECT_EQ(d->scrollH, canvas.originX);
    EXPECT_EQ(d->scrollV, canvas.originY);
}

}  // namespace

namespace {

URect FrameOf(OMChartWindow* w) {
    URect frame{};
    UWNDGETFRAME(gClient, w->fInstance, &frame, ucoord::Parent);
    return frame;
}

// The rectangle saved is the one the window is made at again: saving after
// reopening saves it unchanged.
TEST_F(SaveWindowPlace, AWindowReopenedAtItsSavedPlaceSavesTheSamePlace) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc, tagRECT{30, 40, 450, 360});
    ASSERT_NE(w, nullptr);
    Root(doc)->PrepareDocForSavePrint();
    const QDRect saved = chart::Dwg(Root(doc))->windowRect;
    EXPECT_TRUE(imgEqualRect(saved, QDRect{40, 30, 360, 450}))
        << saved.top << " " << saved.left << " " << saved.bottom << " " << saved.right;
    for (int round = 0; round < 2; ++round) {
        w->CloseAndFree();
        Root(doc)->MakeChartWindowFor(chart::kChart);
        w = Root(doc)->GetChartWindowFor(chart::kChart);
        ASSERT_NE(w, nullptr);
        Root(doc)->PrepareDocForSavePrint();
        EXPECT_TRUE(imgEqualRect(chart::Dwg(Root(doc))->windowRect, saved)) << "round " << round;
    }
}

// A maximised window saves the place it is restored to, and a window saved
// under a larger main window comes back no larger than this one, its title
// bar within it.
TEST_F(SaveWindowPlace, AMaximisedOrOversizedWindowComesBackWithinTheMainWindow) {
    OMDocument* doc = NewDocument();
    OMChartWindow* w = Open(doc, tagRECT{30, 40, 250, 200});
    ASSERT_NE(w, nullptr);
    UMSGSEND(gClient, w->fInstance, umsg::Size, 2, 0);  // maximise
    ASSERT_EQ(GetWindowState(w->fInstance), 2);
    Root(doc)->PrepareDocForSavePrint();
    const QDRect saved = chart::Dwg(Root(doc))->windowRect;
    EXPECT_TRUE(imgEqualRect(saved, QDRect{40, 30, 200, 250}))
        << saved.top << " " << saved.left << " " << saved.bottom << " " << saved.right;
    w->CloseAndFree();

    URect area{};
    ASSERT_TRUE(UWNDGETCONTENT(gClient, idApp, &area, ucoord::Content));
    const struct {
        const char* what;
        tagRECT frame;
    } cases[] = {
        {"wider and taller", {10, 20, int16_t(area.right + 300), int16_t(area.bottom + 200)}},
        {"wider, from the left", {-40, 10, int16_t(area.right + 50), 150}},
        {"taller, past the bottom", {20, int16_t(area.bottom - 30), 200, int16_t(2 * area.bottom)}},
    };
    for (const auto& t : cases) {
        w = Open(doc, t.frame);
        ASSERT_NE(w, nullptr) << t.what;
        const URect frame = FrameOf(w);
        EXPECT_GE(frame.left, area.left) << t.what;
        EXPECT_GE(frame.top, area.top) << t.what;
        EXPECT_LE(frame.right, area.right) << t.what;
        EXPECT_LE(frame.bottom, area.bottom) << t.what;
        // As large as it was where the main window has room for it.
        EXPECT_EQ(frame.right - frame.left, std::min(t.frame.right - t.frame.left, area.right - area.left)) << t.what;
        EXPECT_EQ(frame.bottom - frame.top, std::min(t.frame.bottom - t.frame.top, area.bottom - area.top)) << t.what;
        w->CloseAndFree();
    }
}

}  // namespace
