// A document saved with its chart window open keeps the window's place and
// scroll position, as closing the window keeps them.
#include <gtest/gtest.h>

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
