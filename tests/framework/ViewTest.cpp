#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CanvasDescription.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Status.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/Raised.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Draws a black frame on every content draw and notes every draw.
class Painter : public TestView {
public:
    std::vector<int32_t> draws;
    void Draw(UId graf, UDrawRec* rec, UMsg*) override {
        draws.push_back(rec->flags);
        EXPECT_EQ(fDrawingContext, graf);
        EXPECT_EQ(fDrawingDepth, 1);
        // Drawing helpers inside the draw reuse the message's context.
        EXPECT_EQ(StartDrawing(0, nullptr), graf);
        URect box{10, 10, 50, 40};
        UGRAFDRAWRECT(gClient, graf, &box, uverb::Frame);
        StopDrawing(graf, nullptr);
    }
    void DrawMargins(UId, UDrawRec* rec, UMsg*) override { draws.push_back(rec->flags); }
};

class Views : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        UMSGSEND(gClient, app->fInstance, umsg::Show, 1, 1);
    }
};

TEST_F(Views, TheDrawMessagePaintsThroughDrawIntoTheBackingImage) {
    auto* view = new Painter;
    ASSERT_TRUE(view->Make(app));
    Turns();
    ASSERT_EQ(view->draws, std::vector<int32_t>{0x1});
    EXPECT_EQ(view->fDrawingContext, 0u);  // the message's context is given back
    EXPECT_EQ(view->fDrawingDepth, 0);
    const UId inst = view->GetInst();
    using toolkit::testing::pixelAt;
    EXPECT_EQ(pixelAt(inst, 10, 10), kBlack);
    EXPECT_EQ(pixelAt(inst, 49, 39), kBlack);
    EXPECT_EQ(pixelAt(inst, 11, 11), kWhite);

    // Exclusive-or feedback outside draw messages, drawn twice, leaves the image as it was.
    std::vector<uint32_t> before, once, after;
    toolkit::testing::imageBytes(inst, &before);
    UId graf = view->StartDrawing(1, nullptr);
    UGrafPen xorPen{1, 0, ugrafmode::Xor, {255, 255, 255, 0}, 0, 1};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Pen, 0x3F, &xorPen);
    URect feedback{5, 5, 45, 30};
    UGRAFDRAWRECT(gClient, graf, &feedback, uverb::Frame);
    toolkit::testing::imageBytes(inst, &once);
    UGRAFDRAWRECT(gClient, graf, &feedback, uverb::Frame);
    view->StopDrawing(graf, nullptr);
    toolkit::testing::imageBytes(inst, &after);
    EXPECT_NE(once, before);
    EXPECT_EQ(pixelAt(inst, 5, 5), kWhite);
    EXPECT_EQ(after, before);
    view->Destroy();
}

TEST_F(Views, NestedDrawingSharesOneContext) {
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app));
    UId first = view->StartDrawing(0, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(view->StartDrawing(0, nullptr), first);
    EXPECT_EQ(view->fDrawingDepth, 2);
    view->StopDrawing(first, nullptr);
    URect r{0, 0, 2, 2};
    EXPECT_TRUE(UGRAFDRAWRECT(gClient, first, &r, uverb::Frame));  // still open
    view->StopDrawing(first, nullptr);
    EXPECT_EQ(view->fDrawingDepth, 0);
    EXPECT_FALSE(UGRAFDRAWRECT(gClient, first, &r, uverb::Frame));  // closed
    EXPECT_EQ(gClient.code, ustatus::kGrafBadId);
    view->StopDrawing(0, nullptr);  // one too many: the depth stays at 0
    EXPECT_EQ(view->fDrawingDepth, 0);

    // A different context is closed at once, the view's own left alone.
    UId own = view->StartDrawing(0, nullptr);
    UId other = UWNDOPENDC(gClient, view->GetInst(), 1);
    view->StopDrawing(other, nullptr);
    EXPECT_FALSE(UGRAFDRAWRECT(gClient, other, &r, uverb::Frame));
    EXPECT_TRUE(UGRAFDRAWRECT(gClient, own, &r, uverb::Frame));
    view->StopDrawing(own, nullptr);
    view->Destroy();
}

TEST_F(Views, DrawingWithoutAContextRaises) {
    struct NoWindow : TestView {
        UId GetInst() override { return app; }
        UId app = 0;
    };
    auto* view = new NoWindow;
    ASSERT_TRUE(view->Make(app));
    view->app = app->fInstance;  // not a window: the toolkit gives no context
    Raised r = RaisedBy([&] { view->StartDrawing(0, nullptr); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, ustatus::kWndNoContext);
    EXPECT_EQ(view->fDrawingDepth, 0);
    view->Destroy();
}

TEST_F(Views, MarginDrawsGoToDrawMargins) {
    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(tagRECT{16, 12, 0, 0}, false, false, 0);
    canvas->fCanvas.extentX = canvas->fCanvas.extentY = 1000;
    auto* view = new Painter;
    ASSERT_TRUE(view->Make(app, canvas));
    Turns();
    EXPECT_EQ(view->draws, (std::vector<int32_t>{0x1, 0x2}));
    // The frame was drawn through the canvas: canvas (10, 10) is window (26, 22).
    EXPECT_EQ(toolkit::testing::pixelAt(view->GetInst(), 26, 22), kBlack);
    EXPECT_EQ(toolkit::testing::pixelAt(view->GetInst(), 10, 10), kWhite);
    view->Destroy();
}

TEST_F(Views, MousePressesCountForTheLeftButtonOnly) {
    auto* view = new TestView;
    view->log = &log;
    ASSERT_TRUE(view->Make(app));
    const UId inst = view->GetInst();
    EXPECT_EQ(UMSGSEND(gClient, inst, umsg::MouseDown, UPackPoint(3, 4), 0x2000), 1);
    EXPECT_TRUE(log.empty());
    UMSGSEND(gClient, inst, umsg::MouseDown, UPackPoint(3, -4), 0x20);
    UMSGSEND(gClient, inst, umsg::MouseUp, UPackPoint(300, 4), 0x4020);
    UMSGSEND(gClient, inst, umsg::MouseUp, UPackPoint(7, 8), 0x4000);
    EXPECT_EQ(log, (std::vector<std::string>{"down 3,-4", "up 300,4"}));
    view->Destroy();
}

TEST_F(Views, ActivationGivesTheFocusAndTheFocusMakesTheTarget) {
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app));
    UMSGSEND(gClient, view->GetInst(), umsg::Show, 1, 1);  // activated: takes the focus
    EXPECT_TRUE(view->fActive);
    Turns();                                               // the focus message makes it the target
    EXPECT_EQ(app->GetTarget(), view);
    view->Destroy();
    EXPECT_EQ(app->GetTarget(), app);
}

TEST(VCanvasDescription, MarginsSetTheirOwnBitsAndOptionsTheirs) {
    struct Case {
        tagRECT margins;
        bool first, second;
        uint32_t extra, flags;
    };
    const Case cases[] = {
        {{0, 5, 0, 0}, false, false, 0, 0x08000002},
        {{3, 0, 0, 0}, true, false, 0, 0x20100002},
        {{0, 0, 4, 6}, false, true, 0x4, 0x53000006},
        {{0, 0, 0, 0}, true, true, 0, 0x03100002},
    };
    for (const Case& k : cases) {
        auto* canvas = new VCanvasDescription;
        EXPECT_EQ(canvas->fCanvas.hScale, 0x10000);
        EXPECT_TRUE(canvas->ICanvasDescription(k.margins, k.first, k.second, k.extra));
        EXPECT_EQ(canvas->fCanvas.flags, k.flags);
        canvas->Free();
    }
}

TEST(VCanvasDescription, DetachedItOnlyRecords) {
    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(true, true, 0);
    canvas->SetExtent(500, 400);
    canvas->SetOrigin(20, 30);
    canvas->SetScales(0x8000, 0x8000);  // also back to the origin
    canvas->SetMargins(tagRECT{1, 0, 0, 0});
    EXPECT_EQ(canvas->fCanvas.extentX, 500);
    EXPECT_EQ(canvas->fCanvas.originX, 0);
    EXPECT_EQ(canvas->fCanvas.hScale, 0x8000);
    EXPECT_EQ(canvas->fCanvas.flags & 0x78000000u, 0x20000000u);
    canvas->Free();
}

TEST_F(Views, AnAttachedCanvasKeepsTheToolkitsScrollPosition) {
    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(tagRECT{16, 12, 0, 0}, true, true, 0);
    canvas->fCanvas.extentX = canvas->fCanvas.extentY = 3000;
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app, canvas));
    EXPECT_EQ(canvas->fView, view);
    const UId inst = view->GetInst();

    // The user scrolled: the toolkit's origin moved.
    UMSGSEND(gClient, inst, umsg::Scroll, 5, 200);
    canvas->SetJumpAmts(50, 60);
    UCanvasRec now{};
    ASSERT_TRUE(UINSTGETATTR(gClient, inst, uattr::Canvas, &now, sizeof now));
    EXPECT_EQ(now.originX, 200);
    EXPECT_EQ(now.jumpX, 50);
    EXPECT_EQ(now.marginLeft, 16);

    // SetScales goes back to the origin and keeps the extent and margins.
    canvas->SetScales(0x20000, 0x20000);
    ASSERT_TRUE(UINSTGETATTR(gClient, inst, uattr::Canvas, &now, sizeof now));
    EXPECT_EQ(now.originX, 0);
    EXPECT_EQ(now.hScale, 0x20000);
    EXPECT_EQ(now.extentX, 3000);
    EXPECT_EQ(now.marginTop, 12);

    // Replaced by another: the old one is detached, not freed.
    auto* other = new VCanvasDescription;
    other->ICanvasDescription(false, false, 0);
    other->fCanvas.extentX = 77;
    EXPECT_EQ(view->SetCanvasDescription(other), canvas);
    EXPECT_EQ(canvas->fView, nullptr);
    ASSERT_TRUE(UINSTGETATTR(gClient, inst, uattr::Canvas, &now, sizeof now));
    EXPECT_EQ(now.extentX, 77);
    canvas->SetOrigin(9, 9);  // detached: the toolkit keeps what it has
    ASSERT_TRUE(UINSTGETATTR(gClient, inst, uattr::Canvas, &now, sizeof now));
    EXPECT_EQ(now.originX, 0);
    canvas->Free();
    view->Destroy();  // frees the view and the canvas it owns
}

TEST_F(Views, AViewWithoutACanvasKeepsNone) {
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app));
    auto* canvas = new VCanvasDescription;
    EXPECT_EQ(view->SetCanvasDescription(canvas), nullptr);
    EXPECT_EQ(view->fCanvas, nullptr);
    EXPECT_EQ(canvas->fView, nullptr);
    canvas->Free();
    view->Destroy();
}

}  // namespace
