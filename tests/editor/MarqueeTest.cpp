// The marquee dragged in a chart window: what it selects, what it leaves
// out, and the handles it draws straight into the window.

#include <gtest/gtest.h>

#include "editor/Marquee.h"
#include "editor/MarqueeCommand.h"
#include "framework/Tracker.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class MarqueeTest : public ChartWindowTest {
protected:
    void Build() {
        doc = NewDocument();
        root = Root(doc);
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 240, 90, 340}});
        partly = AddObject(root, ObjectSpec{4, QDRect{150, 40, 190, 140}});
        hidden = AddObject(root, ObjectSpec{4, QDRect{100, 240, 140, 300}});
        Obj(root, hidden)->visible = 0;  // deleted, not yet committed
        line = AddLine(root, a, b, {{65, 140}, {65, 240}}).connection;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
    }
    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    // A drag from one canvas point to another through the tracker's phases,
    // then the command queue.
    void Drag(tagPOINT from, tagPOINT to) {
        auto* m = new Marquee;
        m->IMarquee(root, doc, kChart, w, w->fInstance, InWindow(from.x, from.y));
        m->HandleTrackBegin(InWindow(from.x, from.y), tagPOINT{4, 4});
        m->HandleTrackContinue(InWindow(to.x, to.y));
        m->HandleTrackEnd(InWindow(to.x, to.y));
        gFilterToRemove = nullptr;
        gFilterInstance = 0;
        app->ProcessCommands();
    }
    void DeselectAll() {
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        root->SelectAllSymbols(kChart, 1, 0);
        root->SelectAllLines(kChart, 1, 0);
        w->StopDrawing(graf, &info);
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, partly = 0, hidden = 0, line = 0;
};

TEST_F(MarqueeTest, SelectsWhatLiesWhollyInsideAndTheLinesBetween) {
    Build();
    const PixelImage before = Picture(w);
    // Round a and b and the hidden symbol, half over the partly covered one.
    Drag(tagPOINT{20, 20}, tagPOINT{360, 170});
    EXPECT_TRUE(root->IsSelected(kChart, a));
    EXPECT_TRUE(root->IsSelected(kChart, b));
    EXPECT_FALSE(root->IsSelected(kChart, partly)) << "only partly covered";
    EXPECT_EQ(Obj(root, hidden)->selected, 0) << "hidden";
    EXPECT_EQ(Con(root, line)->selected, 1);
    EXPECT_EQ(root->GetCountOfSymbolsSelected(kChart), 2);
    const PixelImage shown = Picture(w);
    EXPECT_NE(FirstDifference(before, shown), "") << "handles drawn in the window";
    // The frame the command set is not left on the port: deselecting inverts
    // every handle back, those outside the marquee too.
    DeselectAll();
    EXPECT_EQ(FirstDifference(before, Picture(w)), "");
    doc->CloseAndFree();
}

TEST_F(MarqueeTest, AClickSelectsTheLinesBetweenSelectedSymbols) {
    Build();
    VDrawInfo info;
    const UId graf = w->StartDrawing(0, &info);
    root->SelectOneSymbol(kChart, a, 1, 1);
    root->SelectOneSymbol(kChart, b, 1, 1);
    w->StopDrawing(graf, &info);
    EXPECT_EQ(Con(root, line)->selected, 0);
    // A release with no drag: the rectangle is no more than the threshold.
    Drag(tagPOINT{200, 300}, tagPOINT{202, 301});
    EXPECT_EQ(Con(root, line)->selected, 1);
    EXPECT_FALSE(root->IsSelected(kChart, partly));
    doc->CloseAndFree();
}

TEST_F(MarqueeTest, ALineToASymbolLeftOutStaysUnselected) {
    Build();
    Drag(tagPOINT{20, 20}, tagPOINT{200, 140});
    EXPECT_TRUE(root->IsSelected(kChart, a));
    EXPECT_FALSE(root->IsSelected(kChart, b));
    EXPECT_EQ(Con(root, line)->selected, 0);
    doc->CloseAndFree();
}

}  // namespace
