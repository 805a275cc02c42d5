// The shape trackers' geometry: which corner stays for each handle, sizing
// past the fixed corner or edge, the constrain key's squares and level
// lines, the grid, the dragger held inside its limit, and a key pressed
// with the mouse standing still.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/OMShapeDragger.h"
#include "editor/OMShapeSizer.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/framework/AppFixture.h"

namespace {

constexpr int32_t kShift = 0x10;

std::string Text(const tagRECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
std::string Text(tagPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class ShapeTrackers : public ::testing::Test {
protected:
    void TearDown() override { toolkit::testing::clearModifiers(); }
    const tagRECT kRect{10, 20, 110, 70};
};

TEST_F(ShapeTrackers, WhichCornerStaysForEachHandle) {
    struct Case {
        int32_t handle;
        const char *fixed, *moving;
        int16_t axis;
    } cases[] = {
        {4, "10,70", "110,20", 0},  {8, "110,70", "10,20", 2},  {16, "110,70", "10,20", 0},
        {32, "110,70", "10,20", 1}, {64, "110,20", "10,70", 0}, {128, "10,20", "110,70", 2},
        {256, "10,20", "110,70", 0}, {512, "10,20", "110,70", 1}, {1024, "10,20", "110,70", 0},
    };
    for (const Case& k : cases) {
        OMShapeSizer s;
        s.InitResizeRect(kRect, tagPOINT{0, 0}, k.handle, 2);
        EXPECT_EQ(Text(s.fFixedPoint), k.fixed) << k.handle;
        EXPECT_EQ(Text(s.fMovingPoint), k.moving) << k.handle;
        EXPECT_EQ(s.fSizingAxis, k.axis) << k.handle;
        EXPECT_EQ(s.fMovingIndex.x, 1 - s.fFixedIndex.x) << k.handle;
    }
    // A line: its first point's handle leaves the end fixed.
    OMShapeSizer line;
    line.InitResizeLine(tagPOINT{10, 10}, tagPOINT{50, 60}, tagPOINT{10, 10}, 4, 1);
    EXPECT_EQ(Text(line.fFixedPoint), "50,60");
    EXPECT_EQ(Text(line.fMovingPoint), "10,10");
    EXPECT_EQ(Text(line.fFixedIndex), "1,1");
    line.InitResizeLine(tagPOINT{10, 10}, tagPOINT{50, 60}, tagPOINT{10, 10}, 8, 1);
    EXPECT_EQ(Text(line.fFixedPoint), "10,10");
}

TEST_F(ShapeTrackers, SizingPastTheFixedSideAndTheConstrainKey) {
    struct Case {
        const char* what;
        int32_t handle;
        tagPOINT next;
        int32_t modifiers;
        const char* expected;
    } cases[] = {
        {"bottom-right outward", 256, {150, 90}, 0, "10,20,150,90"},
        {"bottom-right past the top-left keeps the pen's overlap", 256, {5, 8}, 0, "5,8,12,22"},
        {"top-left inward", 16, {50, 30}, 0, "50,30,110,70"},
        {"top edge below the bottom", 8, {0, 100}, 0, "10,68,110,100"},
        {"bottom edge above the top", 128, {0, 5}, 0, "10,5,110,22"},
        {"right edge past the left", 512, {0, 0}, 0, "0,20,12,70"},
        {"left edge past the right", 32, {200, 0}, 0, "108,20,200,70"},
        {"top-right with Shift: a square from the fixed corner", 4, {150, 60}, kShift, "10,-70,150,70"},
        {"top-right with Ctrl", 4, {150, 60}, 0x02, "10,-70,150,70"},
        {"an edge ignores Shift", 512, {150, 0}, kShift, "10,20,150,70"},
    };
    for (const Case& k : cases) {
        toolkit::testing::setModifiers(k.modifiers);
        OMShapeSizer s;
        s.InitResizeRect(kRect, tagPOINT{0, 0}, k.handle, 2);
        s.CalculateShapeSize(tagPOINT{0, 0}, k.next);
        tagRECT r;
        s.GetShapeBounds(r);
        EXPECT_EQ(Text(r), k.expected) << k.what;
    }
    toolkit::testing::setModifiers(kShift);
    OMShapeSizer create;
    create.InitRectCreate(1);
    create.CalculateShapeSize(tagPOINT{0, 0}, tagPOINT{30, -10});
    EXPECT_EQ(Text(create.fCurrentRect), "0,-30,30,0") << "a square from the anchor";
    OMShapeSizer line;
    line.InitLineCreate(1);
    line.CalculateShapeSize(tagPOINT{0, 0}, tagPOINT{20, 20});
    EXPECT_EQ(Text(line.fCurrentEnd), "20,0") << "a tie goes level";
    line.CalculateShapeSize(tagPOINT{0, 0}, tagPOINT{10, 20});
    EXPECT_EQ(Text(line.fCurrentEnd), "0,20");
    OMShapeSizer resized;
    resized.InitResizeLine(tagPOINT{10, 10}, tagPOINT{50, 60}, tagPOINT{10, 10}, 4, 1);
    resized.CalculateShapeSize(tagPOINT{0, 0}, tagPOINT{0, 58});
    tagPOINT start, end;
    EXPECT_TRUE(resized.GetEndPoints(start, end));
    EXPECT_EQ(Text(start) + " " + Text(end), "50,60 0,60") << "from the fixed end, level";
}

TEST_F(ShapeTrackers, HandleOffsetAndGrid) {
    OMShapeSizer s;
    s.InitResizeRect(kRect, tagPOINT{107, 68}, 256, 1);
    EXPECT_TRUE(s.fConstrain);
    tagPOINT next{50, 50};
    s.TrackConstrain(kTrackContinue, {}, {}, next, true);
    EXPECT_EQ(Text(next), "53,52") << "the dragged corner, not the mouse";
    s.SetGridding(true, tagPOINT{0, 10});
    EXPECT_EQ(Text(s.fGridStep), "1,10") << "a zero step snaps with 1";
    tagPOINT p{14, 15};
    s.ForcePtToGrid(p);
    EXPECT_EQ(Text(p), "14,20");
    s.SetGridding(false, tagPOINT{10, 10});
    EXPECT_FALSE(s.fConstrain);
}

TEST_F(ShapeTrackers, TheDraggerBacksOffAGridStepAtTheLimit) {
    struct Case {
        tagPOINT next;
        bool grid;
        const char* expected;
    } cases[] = {
        {{95, 95}, true, "60,60,90,90"},   // 70 snaps to 80, past the limit: back to 60
        {{95, 95}, false, "70,70,100,100"},
        {{-50, 14}, true, "0,0,30,30"},
        {{14, 40}, true, "0,40,30,70"},
    };
    for (const Case& k : cases) {
        OMShapeDragger d;
        d.fLimitRect = tagRECT{0, 0, 100, 100};
        d.InitShapeBounds(tagRECT{0, 0, 30, 30});
        if (k.grid) d.SetGridding(true, tagPOINT{20, 20});
        d.fMoved = true;
        tagRECT r;
        d.CalculateShapeBounds(tagPOINT{10, 10}, k.next, r);
        EXPECT_EQ(Text(r), k.expected) << Text(k.next);
    }
    // A frame keeps the whole selection inside.
    OMShapeDragger framed;
    framed.fLimitRect = tagRECT{0, 0, 100, 100};
    framed.InitShapeBounds(tagRECT{10, 10, 30, 30}, tagRECT{10, 10, 60, 40});
    tagRECT r;
    framed.CalculateShapeBounds(tagPOINT{0, 0}, tagPOINT{90, 0}, r);
    EXPECT_EQ(Text(r), "50,10,70,30");
    tagPOINT delta;
    framed.fStartBounds = tagRECT{10, 10, 30, 30};
    framed.fCurrentBounds = r;
    EXPECT_TRUE(framed.GetShapeDragAmount(delta));
    EXPECT_EQ(Text(delta), "40,0");
}

// The sizer in a window: the feedback each step draws.
class RecordingSizer : public OMShapeSizer {
public:
    std::vector<std::string> drawn;
    void DrawShapeRegion(UId port, const tagRECT& rect, bool changed, bool turnOn) override {
        drawn.push_back((turnOn ? "on " : "off ") + Text(rect));
        OMShapeSizer::DrawShapeRegion(port, rect, changed, turnOn);
    }
};

class SizerInAWindow : public AppTest {};

TEST_F(SizerInAWindow, ShiftWithTheMouseStillRedrawsAtTheNextTick) {
    auto* canvas = new VCanvasDescription;
    ASSERT_TRUE(canvas->ICanvasDescription(true, true, 2));
    canvas->SetExtent(600, 600);
    auto* view = new TestView;
    ASSERT_TRUE(view->Make(app, canvas));
    const UId inst = view->GetInst();
    UMSGSEND(gClient, inst, umsg::Show, 1, 1);
    Turns();
    auto* s = new RecordingSizer;
    s->IOMShapeSizer(102, app, false, false, view, inst, tagPOINT{50, 50});
    s->InitRectCreate(1);
    s->HandleTrackBegin(tagPOINT{50, 50}, tagPOINT{2, 2});
    s->HandleTrackContinue(tagPOINT{80, 70});
    ASSERT_FALSE(s->drawn.empty());
    EXPECT_EQ(s->drawn.back(), "on 50,50,80,70");
    s->drawn.clear();
    // Shift goes down; the pointer stands where it was.
    UPoint screen{80, 70};
    ASSERT_TRUE(UWNDCONVERTPT(gClient, inst, &screen, ucoord::Content, ucoord::Screen));
    toolkit::testing::setPointer(screen.x, screen.y);
    toolkit::testing::setModifiers(kShift);
    s->HandleTrackTimer();
    EXPECT_EQ(s->drawn, (std::vector<std::string>{"off 50,50,80,70", "on 50,50,80,80"}));
    s->drawn.clear();
    s->HandleTrackTimer();
    EXPECT_TRUE(s->drawn.empty()) << "nothing changed since";
    toolkit::testing::clearModifiers();
    s->HandleTrackTimer();
    EXPECT_EQ(s->drawn, (std::vector<std::string>{"off 50,50,80,80", "on 50,50,80,70"}));
    s->HandleTrackEnd(tagPOINT{80, 70});  // not undoable: freed
    Turns();
    UINSTDESTROY(gClient, inst, 1);
}

}  // namespace
