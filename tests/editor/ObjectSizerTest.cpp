// Resizing symbols by their handles and drawing new ones out, worked by real
// mouse input on the chart window: what a drag makes, the minimum size held
// while dragging, a palette line's direction, and the window's image once
// the drag is over.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include <string>
#include <vector>

#include "document/OMDefaultRec.h"
#include "document/OMLineRec.h"
#include "document/TObjArray.h"
#include "editor/OMObjectSizer.h"
#include "editor/ResizeCommand.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Tracker.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/ChartDump.h"
#include "shell/OMApp.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;
using toolkit::testing::MouseKind;

namespace {

std::string Text(const QDRect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}
std::string Text(QDPoint p) { return std::to_string(p.v) + "," + std::to_string(p.h); }

class ObjectSizing : public ChartDocumentTest {
protected:
    void SetUp() override {
        ChartDocumentTest::SetUp();
        gLastClickShifted = gLastClickOptioned = false;
        // Cursors of their own, told apart from the arrow.
        for (auto [handle, value] : {std::pair{&VLT_CURSOR_NS_ARROW, 0xA6u}, {&VLT_CURSOR_NW_ARROW, 0xA7u},
                                     {&VLT_CURSOR_WE_ARROW, 0xA8u}}) {
            saved.push_back({handle, *handle});
            *handle = value;
        }
        OMDwgRec* d = Dwg(root);
        d->drawingWidth = 600;
        d->drawingHeight = 460;
        Defaults([](OMDefaultRec& r) {
            r.showRulers = 0;
            r.contextCursor = 0;
            r.snapToGrid = 0;
            r.stdSizeSymbols = 0;
            r.lineAttr = 1;
        });
    }
    void TearDown() override {
        for (auto [handle, value] : saved) *handle = value;
        gLastSymbolHit = 0;
        gLastClickShifted = gLastClickOptioned = false;
        ChartDocumentTest::TearDown();
    }
    template <class F>
    void Defaults(F change) {
        OMDefaultRec* r = root->LockDefaults();
        change(*r);
        root->UnlockDefaults();
    }
    // Large enough for the whole drawing: no drag scrolls it.
    void OpenWindow() {
        w = Open(doc, tagRECT{0, 0, 660, 560});
        ASSERT_NE(w, nullptr);
        URect content{};
        UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Canvas);
        ASSERT_GE(content.right, Dwg(root)->drawingWidth);
        ASSERT_GE(content.bottom, Dwg(root)->drawingHeight);
    }
    int16_t Box(QDRect r, bool selected, int16_t shape = 4) {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = r;
        s.selected = selected;
        const int16_t i = AddObject(root, s);
        root->UpdateSelection(kChart);
        return i;
    }
    tagPOINT InWindow(tagPOINT canvas) {
        UPoint u{canvas.x, canvas.y};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    void Tool(int16_t tool) { gLastSymbolHit = tool; }
    // The button goes down at from (canvas coordinates) and the mouse
    // moves through the points with it held.
    void Press(tagPOINT from) {
        toolkit::testing::advanceClock(1000);  // a press of its own, not the second of a double click
        const tagPOINT p = InWindow(from);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Press, p.x, p.y, Qt::LeftButton, Qt::LeftButton, 0);
        Turns();
        last = from;
    }
    void MoveTo(tagPOINT to) {
        const tagPOINT p = InWindow(to);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Move, p.x, p.y, Qt::LeftButton, Qt::LeftButton, 0);
        Turns();
        last = to;
    }
    void Release() {
        const tagPOINT p = InWindow(last);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Release, p.x, p.y, Qt::LeftButton, 0, 0);
        Turns();
    }
    void Drag(tagPOINT from, std::initializer_list<tagPOINT> through) {
        Press(from);
        for (tagPOINT p : through) MoveTo(p);
        Release();
    }
    OMObjectSizer* Sizer() { return dynamic_cast<OMObjectSizer*>(gCurrentTracker); }
    // The objects in use other than those given.
    std::vector<int16_t> NewObjects(std::initializer_list<int16_t> old) {
        std::vector<int16_t> made;
        TObjArray* objects = Dwg(root)->objects;
        for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i) {
            if (!objects->IsItemInUse(objects->GetObjectPtr(i))) continue;
            if (std::find(old.begin(), old.end(), i) == old.end()) made.push_back(i);
        }
        return made;
    }
    QDPoint Vertex(int16_t line, bool second) {
        const OMLineRec* v = FindVertex(Dwg(root), Obj(root, line)->firstVertex);
        if (second) v = FindVertex(Dwg(root), v->next);
        return v->point;
    }
    // Nothing selected, or only the objects given.
    void SelectOnly(std::initializer_list<int16_t> objects) {
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        root->SelectAllSymbols(kChart, 1, 0);
        for (int16_t i : objects) root->SelectOneSymbol(kChart, i, 1, 1);
        w->StopDrawing(graf, &info);
    }
    void Undo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }
    const tyResizeStruct& LastResize() {
        auto* resize = dynamic_cast<ResizeCommand*>(doc->fLastCommand);
        EXPECT_NE(resize, nullptr);
        static tyResizeStruct none{};
        return resize ? resize->fResize : none;
    }

    OMChartWindow* w = nullptr;
    tagPOINT last{};
    std::vector<std::pair<uint32_t*, uint32_t>> saved;
};

TEST_F(ObjectSizing, APressThatDoesNotMoveMakesNothingAndLeavesTheImageAsItWas) {
    const int16_t a = Box({100, 100, 160, 200}, true);
    const int16_t line = AddPaletteLine(root, QDPoint{300, 100}, QDPoint{300, 300}, true);
    root->UpdateSelection(kChart);
    OpenWindow();
    const struct {
        const char* what;
        int16_t tool;
        tagPOINT press;
        std::vector<tagPOINT> through;
    } cases[] = {
        {"a selected symbol, still", 0, {150, 130}, {{150, 130}}},
        {"a selected symbol, shaking", 0, {150, 130}, {{152, 131}}},
        {"a selected symbol, out and back", 0, {150, 130}, {{190, 170}, {150, 130}}},
        {"its bottom-right handle", 0, {200, 160}, {{202, 161}}},
        {"its bottom-right handle, out and back", 0, {200, 160}, {{240, 200}, {200, 160}}},
        {"its top edge's handle", 0, {150, 100}, {{150, 101}}},
        {"a palette line's first point", 0, {100, 300}, {{101, 301}}},
        {"a palette line's first point, out and back", 0, {100, 300}, {{60, 260}, {100, 300}}},
        {"a symbol tool on empty canvas", 4, {400, 300}, {{401, 301}}},
        {"the palette line tool", 3, {400, 300}, {{401, 300}}},
        {"the palette line tool, shorter than 3 pixels", 3, {400, 300}, {{402, 302}}},
    };
    for (const auto& t : cases) {
        // The tools of new symbols clear the selection first.
        if (t.tool == 0)
            SelectOnly({a, line});
        else
            SelectOnly({});
        Tool(t.tool);
        const std::string before = Dump(root);
        const PixelImage image = Picture(w);
        Press(t.press);
        for (tagPOINT p : t.through) MoveTo(p);
        Release();
        EXPECT_EQ(doc->fLastCommand, nullptr) << t.what;
        EXPECT_EQ(Dump(root), before) << t.what;
        EXPECT_EQ(Picture(w).pixels, image.pixels) << t.what;
    }
}

TEST_F(ObjectSizing, ADragShowsTheShapeAndLeavesNoGhostBehind) {
    const int16_t a = Box({100, 100, 160, 200}, true);
    OpenWindow();
    const struct {
        const char* what;
        int16_t tool;
        tagPOINT press, to;
        bool makes;
    } cases[] = {
        {"resizing by a handle", 0, {200, 160}, {260, 230}, true},
        {"moving the selection", 0, {150, 130}, {190, 170}, true},
        {"drawing a symbol out", 4, {300, 300}, {380, 360}, true},
        {"drawing a symbol too narrow for its shape", 10, {300, 300}, {340, 360}, false},
    };
    for (const auto& t : cases) {
        if (t.tool == 0)
            SelectOnly({a});
        else
            SelectOnly({});
        Tool(t.tool);
        const std::string before = Dump(root);
        const PixelImage image = Picture(w);
        Press(t.press);
        MoveTo(tagPOINT{static_cast<int16_t>((t.press.x + t.to.x) / 2), static_cast<int16_t>((t.press.y + t.to.y) / 2)});
        MoveTo(t.to);
        EXPECT_NE(Picture(w).pixels, image.pixels) << t.what << ": the outline shows while dragging";
        Release();
        if (t.makes) {
            EXPECT_NE(Dump(root), before) << t.what;
            // What the drag drew is all gone: the window is as a whole
            // repaint of the chart draws it.
            const PixelImage after = Picture(w);
            UWNDINVALIDATERECT(gClient, w->fInstance, nullptr);
            EXPECT_EQ(Picture(w).pixels, after.pixels) << t.what;
            doc->CommitLastCommand();
        } else {
            EXPECT_EQ(Dump(root), before) << t.what;
            EXPECT_EQ(Picture(w).pixels, image.pixels) << t.what;
        }
    }
}

TEST_F(ObjectSizing, ANewSymbolIsMadeFromItsDragOnlyAtItsShapesMinimumSize) {
    OpenWindow();
    const struct {
        const char* what;
        int16_t tool;
        tagPOINT press, to;
        const char* made;  // null: nothing
    } cases[] = {
        {"a rectangle as dragged", 4, {200, 100}, {300, 160}, "100,200,160,300"},
        {"dragged up and to the left", 4, {300, 160}, {200, 100}, "100,200,160,300"},
        {"a small drag is held at 25 by 25", 4, {200, 100}, {210, 108}, "100,200,125,225"},
        {"wide enough for its shape", 10, {200, 100}, {260, 140}, "100,200,140,260"},
        {"narrower than its shape allows", 10, {200, 100}, {240, 140}, nullptr},
        // Away from the others: the text tool on a symbol edits its text.
        {"a text box drawn out", 2, {400, 300}, {520, 350}, "300,400,350,520"},
    };
    for (const auto& t : cases) {
        Tool(t.tool);
        const std::vector<int16_t> before = NewObjects({});
        Drag(t.press, {t.to});
        std::vector<int16_t> made;
        for (int16_t i : NewObjects({}))
            if (std::find(before.begin(), before.end(), i) == before.end()) made.push_back(i);
        if (!t.made) {
            EXPECT_TRUE(made.empty()) << t.what;
            continue;
        }
        ASSERT_EQ(made.size(), 1u) << t.what;
        EXPECT_EQ(Obj(root, made[0])->shape, t.tool) << t.what;
        EXPECT_EQ(Text(Obj(root, made[0])->bounds), t.made) << t.what;
    }
}

TEST_F(ObjectSizing, ATextClickMakesABoxOfTheUsualSizeEvenWhenHeldStill) {
    OpenWindow();
    for (const auto& [held, made] : {std::pair{false, "120,150,136,350"}, {true, "220,150,236,350"}}) {
        const tagPOINT at{150, static_cast<int16_t>(held ? 220 : 120)};
        Tool(2);
        Press(at);
        // Held: the pointer reports itself where it was pressed.
        if (held) MoveTo(at);
        Release();
        // The new box is opened for typing at once; the empty one made
        // before it went when editing moved on.
        const int16_t text = w->GetEditObjectIndex();
        ASSERT_GT(text, 0) << held;
        EXPECT_EQ(Obj(root, text)->shape, 2) << held;
        EXPECT_EQ(Text(Obj(root, text)->bounds), made) << held;
    }
}

TEST_F(ObjectSizing, TheTrackedCornerIsHeldTheMinimumAwayOrAGridStepFurther) {
    OpenWindow();
    const struct {
        const char* what;
        int16_t grid;      // 0 none
        tagPOINT press, to;
        const char* tracked;
        bool outlined;     // a new symbol's outline shows from 25 by 25
    } cases[] = {
        {"no grid, 10 away", 0, {200, 100}, {210, 110}, "100,200,125,225", true},
        {"no grid, 40 and 30 away", 0, {200, 100}, {240, 130}, "100,200,130,240", true},
        {"no grid, to the left and above", 0, {200, 100}, {195, 90}, "75,175,100,200", true},
        {"no grid, level with the press", 0, {200, 100}, {240, 100}, "75,200,100,240", true},
        {"grid 10, 10 away: one step further", 10, {200, 100}, {210, 110}, "100,200,120,220", false},
        {"grid 10, 30 away", 10, {200, 100}, {230, 130}, "100,200,130,230", true},
    };
    for (const auto& t : cases) {
        Defaults([&](OMDefaultRec& r) {
            r.snapToGrid = t.grid ? 1 : 0;
            r.gridH = r.gridV = t.grid;
        });
        Tool(4);
        const PixelImage image = Picture(w);
        Press(t.press);
        MoveTo(t.to);
        EXPECT_EQ(Picture(w).pixels != image.pixels, t.outlined) << t.what;
        OMObjectSizer* sizer = Sizer();
        ASSERT_NE(sizer, nullptr) << t.what;
        tagRECT r;
        sizer->GetShapeBounds(r);
        EXPECT_EQ(Text(QDRect{r.top, r.left, r.bottom, r.right}), t.tracked) << t.what;
        // Back onto the press point: nothing shows, and nothing is made.
        MoveTo(t.press);
        EXPECT_EQ(Picture(w).pixels, image.pixels) << t.what;
        Release();
        EXPECT_TRUE(NewObjects({}).empty()) << t.what;
    }
}

TEST_F(ObjectSizing, AHandleResizesTheSelectionAsTheDragSays) {
    const int16_t a = Box({100, 100, 160, 200}, true);
    const int16_t b = Box({300, 100, 340, 150}, true);
    OpenWindow();
    const struct {
        const char* what;
        tagPOINT press, to;
        const char* a;
        const char* b;
        int flippedV, flippedH;
    } cases[] = {
        {"bottom-right outward", {200, 160}, {300, 190}, "100,100,190,300", "300,100,360,200", 0, 0},
        // Pressed on the corner itself, so no offset: the minimum still holds.
        {"bottom-right inward past the minimum", {200, 160}, {110, 105}, "100,100,125,125", "300,100,325,125", 0, 0},
        {"bottom-right offset inside its handle", {201, 161}, {251, 171}, "100,100,170,250", "300,100,346,175", 0, 0},
        {"the right edge with the mouse above the top", {200, 130}, {260, 40}, "100,100,160,260", "300,100,340,180", 0, 0},
        {"the right edge past the left", {200, 130}, {40, 130}, "100,40,160,101", "300,69,340,101", 0, 1},
    };
    for (const auto& t : cases) {
        const std::string before = Dump(root);
        Press(t.press);
        // The handle's own cursor while it is dragged.
        const uint32_t cursor = t.press.x == 200 && t.press.y == 130 ? VLT_CURSOR_WE_ARROW : VLT_CURSOR_NW_ARROW;
        EXPECT_EQ(toolkit::testing::lastCursor(w->fInstance), cursor) << t.what;
        MoveTo(t.to);
        // The outline already shows what the resize will give.
        ASSERT_NE(Sizer(), nullptr) << t.what;
        tagRECT tracked;
        Sizer()->GetShapeBounds(tracked);
        EXPECT_EQ(Text(QDRect{tracked.top, tracked.left, tracked.bottom, tracked.right}), t.a) << t.what;
        Release();
        EXPECT_EQ(toolkit::testing::lastCursor(w->fInstance), 0x1C040002u) << t.what;
        ASSERT_NE(doc->fLastCommand, nullptr) << t.what;
        EXPECT_EQ(doc->fLastCommand->fNumber, 806) << t.what;
        EXPECT_EQ(Text(Obj(root, a)->bounds), t.a) << t.what;
        EXPECT_EQ(Text(Obj(root, b)->bounds), t.b) << t.what;
        EXPECT_EQ(LastResize().flippedV, t.flippedV) << t.what;
        EXPECT_EQ(LastResize().flippedH, t.flippedH) << t.what;
        Undo();
        EXPECT_EQ(Dump(root), before) << t.what << ": undone";
        doc->CommitLastCommand();
    }
}

TEST_F(ObjectSizing, APaletteLineKeepsItsDirectionWhicheverEndIsDragged) {
    const int16_t line = AddPaletteLine(root, QDPoint{100, 100}, QDPoint{200, 300}, true);
    root->UpdateSelection(kChart);
    OpenWindow();
    // The first point goes from (100, 100) to (50, 60), then the second from
    // (200, 300) to (220, 400).
    Drag(tagPOINT{100, 100}, {tagPOINT{80, 70}, tagPOINT{60, 50}});
    const tyResizeStruct first = LastResize();
    EXPECT_EQ(Text(first.newStart), "50,60");
    EXPECT_EQ(Text(first.newEnd), "200,300");
    EXPECT_EQ(Text(Vertex(line, false)), "50,60");
    EXPECT_EQ(Text(Vertex(line, true)), "200,300");
    doc->CommitLastCommand();
    Drag(tagPOINT{300, 200}, {tagPOINT{400, 220}});
    EXPECT_EQ(Text(LastResize().newStart), "50,60");
    EXPECT_EQ(Text(Vertex(line, false)), "50,60");
    EXPECT_EQ(Text(Vertex(line, true)), "220,400");
    doc->CommitLastCommand();

    // A new line runs from the press to the release.
    Tool(3);
    Drag(tagPOINT{500, 400}, {tagPOINT{450, 300}});
    const std::vector<int16_t> made = NewObjects({line});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Text(Vertex(made[0], false)), "400,500");
    EXPECT_EQ(Text(Vertex(made[0], true)), "300,450");
}

TEST_F(ObjectSizing, TheArrowDragsTheWholeSelectionAndKeepsItInsideTheDrawing) {
    const int16_t a = Box({100, 100, 160, 200}, true);
    const int16_t b = Box({100, 500, 160, 580}, true);
    OpenWindow();
    Drag(tagPOINT{150, 130}, {tagPOINT{200, 130}, tagPOINT{400, 140}});
    ASSERT_NE(doc->fLastCommand, nullptr);
    EXPECT_EQ(doc->fLastCommand->fNumber, 805);
    EXPECT_EQ(Text(Obj(root, b)->bounds), "110,520,170,600");
    EXPECT_EQ(Text(Obj(root, a)->bounds), "110,120,170,220");
}

}  // namespace
