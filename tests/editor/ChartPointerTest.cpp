// The chart window's pointer, worked by real input: the ruler marks and the
// cursor as the pointer moves, and what a press does with each tool.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include "document/OMDefaultRec.h"
#include "document/TObjArray.h"
#include "editor/ObjectUtilities.h"
#include "editor/SelectCmd.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/OMApp.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;
using toolkit::testing::MouseKind;

namespace {

// Opens a chart window on two symbols joined by a line, sends it mouse events, and checks the
// cursor, ruler marks, selection, tool and records that result. Build comes first in each test,
// since the document, root and window are null until then. Points are mostly given on the canvas
// and converted to window positions just before an event is sent, and Turns lets the window act on
// it before anything is read. The picked tool lives in globals that outlast a test, so the fixture
// resets them, and each test closes its own document.
constexpr uint32_t kArrow = 0x1C040002, kIBeam = 0x1C040005;

// Keeps the chart under test and the helpers that act on it. SetUp and TearDown look after global
// state only; making the chart is left to Build, so a test can choose rulers and zoom.
class ChartPointerTest : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        // Gives each cursor global its own recognisable value, so a test can tell exactly which
        // one the window set. The first pair spells out its type for the whole list.
        for (auto [handle, value] : {std::pair{&VLT_CURSOR_ARROW_MANUAL, 0xA1u}, {&VLT_CURSOR_ARROW_AUTO, 0xA2u},
                                     {&VLT_CURSOR_CROSS_MANUAL, 0xA3u}, {&VLT_CURSOR_CROSS_AUTO, 0xA4u},
                                     {&VLT_CURSOR_NE_ARROW, 0xA5u}, {&VLT_CURSOR_NS_ARROW, 0xA6u},
                                     {&VLT_CURSOR_NW_ARROW, 0xA7u}, {&VLT_CURSOR_WE_ARROW, 0xA8u}}) {
            // The old value has to be saved before the next statement overwrites it; TearDown
            // writes it back.
            saved_.push_back({handle, *handle});
            *handle = value;
        }
        gLastClickShifted = gLastClickOptioned = false;
    }
    void TearDown() override {
        for (auto [handle, value] : saved_) *handle = value;
        gLastSymbolHit = 0;
        gLastClickShifted = gLastClickOptioned = false;
        ChartWindowTest::TearDown();
    }
    // Makes the chart before opening the window on it. Rectangles are top, left, bottom, right and
    // line points v before h, whereas the mouse helpers take h first: a covers h 40 to 140 and v
    // 40 to 90, so its middle is pressed as (90, 65). Symbol b is the same size, 200 further
    // right, and the line runs between them at v 65.
    void Build(bool rulers = false, int16_t zoom = 100) {
        doc = NewDocument();
        root = Root(doc);
        OMDwgRec* d = Dwg(root);
        d->drawingWidth = 600;
        d->drawingHeight = 500;
        d->zoom = zoom;
        Defaults([&](OMDefaultRec& r) {
            r.showRulers = rulers ? 1 : 0;
            r.contextCursor = 1;
            r.systemDefinedLines = 1;
            r.stdSizeSymbols = 1;
        });
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 240, 90, 340}});
        line = AddLine(root, a, b, {{65, 140}, {65, 240}}).connection;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
    }
    // The change runs while the defaults are locked, so the reference it gets must not be kept
    // beyond the call.
    template <class F>
    void Defaults(F change) {
        OMDefaultRec* r = root->LockDefaults();
        change(*r);
        root->UnlockDefaults();
    }
    // The answer depends on the window's present scroll and zoom, so convert after changing the
    // view and do not reuse an earlier result.
    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    // Moves with no button held, so the window sees plain pointing and not a drag, then reads the
    // cursor last set on it.
    uint32_t CursorAt(int16_t h, int16_t v) {
        const tagPOINT p = InWindow(h, v);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Move, p.x, p.y, Qt::NoButton, 0, 0);
        Turns();
        return toolkit::testing::lastCursor(w->fInstance);
    }
    void Press(int16_t h, int16_t v, int mods = 0) {
        toolkit::testing::advanceClock(1000);  // a press of its own, not the second of a double click
        const tagPOINT p = InWindow(h, v);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Press, p.x, p.y, Qt::LeftButton, Qt::LeftButton, mods);
        toolkit::testing::injectMouse(w->fInstance, MouseKind::Release, p.x, p.y, Qt::LeftButton, 0, mods);
        Turns();
    }
    // Sets the palette's globals only. The document's current tool is separate, and a test that
    // depends on it calls SetCurrentTool as well.
    void Tool(int16_t tool, bool shifted = false) {
        gLastSymbolHit = tool;
        gLastClickShifted = shifted;
    }
    // The selection is made between StartDrawing and StopDrawing, which must stay paired and share
    // the same info.
    void Select(int16_t object) {
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        root->SelectOneSymbol(kChart, object, 1, 1);
        w->StopDrawing(graf, &info);
    }
    // Counts slots in use instead of subtracting the bounds, as free slots can lie between them.
    // Comparing counts around a press shows whether it made a symbol.
    int16_t Objects() {
        int16_t n = 0;
        TObjArray* objects = Dwg(root)->objects;
        for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i)
            if (objects->IsItemInUse(objects->GetObjectPtr(i))) ++n;
        return n;
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, line = 0;
    // The address of each cursor global with the value it held before SetUp changed it.
    std::vector<std::pair<uint32_t*, uint32_t>> saved_;
};

// Symbol a is selected first, since the handle rows need a selected symbol under the pointer. The
// same chart serves all rows; only the cursor setting and the tool change between them.
TEST_F(ChartPointerTest, TheCursorFollowsTheToolOrWhatIsUnderThePointer) {
    Build();
    Select(a);
    // Points are h before v. On a, (140, 90) is the bottom-right corner; on b, whose left side is
    // at 240, 241 falls on the border and 290 in the middle; 190 is halfway along the line. For
    // tools 1 and 4 on empty canvas, Shift turns the AUTO cursor into the MANUAL one, 0xA2 into
    // 0xA1 and 0xA4 into 0xA3.
    const struct {
        bool contextual;
        int16_t tool;
        bool shifted;
        int16_t h, v;  // canvas point
        uint32_t cursor;
    } cases[] = {
        // By tool alone.
        {false, 0, false, 90, 65, kArrow},
        {false, 1, false, 400, 300, 0xA2},
        {false, 1, true, 400, 300, 0xA1},
        {false, 2, false, 90, 65, kIBeam},
        {false, 4, false, 400, 300, 0xA4},
        {false, 4, true, 400, 300, 0xA3},
        // By what is under the pointer.
        {true, 0, false, 140, 90, 0xA7},  // the selected symbol's bottom-right handle
        {true, 0, false, 90, 40, 0xA6},   // its top handle
        {true, 0, false, 140, 65, 0xA8},  // its right handle
        {true, 0, false, 290, 65, kArrow},  // an unselected symbol
        {true, 0, false, 400, 300, kArrow},
        {true, 4, false, 400, 300, 0xA4},
        {true, 4, true, 400, 300, 0xA3},
        {true, 4, false, 290, 65, kArrow},
        {true, 2, false, 290, 65, kIBeam},
        {true, 2, false, 241, 65, kArrow},   // the drag border
        {true, 2, false, 190, 65, kArrow},   // a line
        {true, 2, false, 400, 300, kIBeam},
        {true, 1, false, 290, 65, 0xA2},
        {true, 1, true, 290, 65, 0xA1},
        {true, 1, false, 190, 65, kArrow},   // a line
        {true, 1, false, 241, 65, kArrow},   // the drag border
    };
    for (const auto& t : cases) {
        // Written to the open document's defaults, so the next move must already follow the new
        // setting.
        Defaults([&](OMDefaultRec& r) { r.contextCursor = t.contextual ? 1 : 0; });
        Tool(t.tool, t.shifted);
        EXPECT_EQ(CursorAt(t.h, t.v), t.cursor)
            << "context " << t.contextual << " tool " << t.tool << " shift " << t.shifted << " at " << t.h << "," << t.v;
    }
    doc->CloseAndFree();
}

TEST_F(ChartPointerTest, TheRulerMarksFollowThePointerWithinTheRulersEnds) {
    Build(true);
    Defaults([](OMDefaultRec& r) { r.contextCursor = 0; });
    // Taken before any pointer move, so it shows the rulers without marks and serves as the
    // reference for both comparisons below.
    const PixelImage before = Picture(w);
    // The first move draws the marks and erases none.
    toolkit::testing::injectMouse(w->fInstance, MouseKind::Move, 5, 100, Qt::NoButton, 0, 0);
    Turns();
    // This move was given in window positions, not canvas points. Its x of 5 lies before the
    // ruler's start and is held at 16, while y 100 is within the ruler and stays.
    EXPECT_EQ(w->fRulerMark.x, 16);
    EXPECT_EQ(w->fRulerMark.y, 100);
    const PixelImage marked = Picture(w);
    int changed = 0;
    // Compares the whole window, so a stray pixel drawn outside the two marks fails too. Alpha is
    // forced to opaque on both sides, leaving only colour to count.
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if ((before.at(x, y) | 0xFF000000u) != (marked.at(x, y) | 0xFF000000u)) {
                ++changed;
                const bool leftMark = y == 100 && x >= 1 && x < 15, topMark = x == 16 && y >= 1 && y < 15;
                EXPECT_TRUE(leftMark || topMark) << x << "," << y;
            }
    // Each mark is 14 pixels long, 1 to 14, and 14 + 14 = 28. With the position check above, this
    // proves both marks are drawn in full.
    EXPECT_EQ(changed, 28);
    // Beyond the drawing's far corner: held at the corner; the old marks go.
    toolkit::testing::injectMouse(w->fInstance, MouseKind::Move, 2000, 2000, Qt::NoButton, 0, 0);
    Turns();
    // The drawing is 600 by 500, so its far corner is canvas point (600, 500). The smaller of
    // corner and pointer is expected, which also holds if the corner lies beyond 2000.
    const tagPOINT corner = InWindow(600, 500);
    EXPECT_EQ(w->fRulerMark.x, std::min<int>(corner.x, 2000));
    EXPECT_EQ(w->fRulerMark.y, std::min<int>(corner.y, 2000));
    // Pixel (8, 100) was inside the old left mark, so its first colour coming back shows that the
    // mark was erased.
    EXPECT_EQ(Picture(w).at(8, 100), before.at(8, 100));
    doc->CloseAndFree();
}

// The rows form one sequence: each starts from the selection the row before left behind, so they
// cannot be reordered or removed singly. "Shift adds b", for instance, expects a to be still
// selected from the first row.
TEST_F(ChartPointerTest, APressSelectsAddsClearsOrSwitchesTheToolAsItsModifiersSay) {
    Build();
    const int kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier;
    struct Case {
        const char* what;
        int16_t tool;
        int16_t h, v;
        int mods;
        bool aSelected, bSelected;
        int16_t toolAfter;
    };
    const Case cases[] = {
        {"select a", 0, 90, 65, 0, true, false, 0},
        {"Shift adds b", 0, 290, 65, kShift, true, true, 0},
        {"Shift on selected b takes it off", 0, 290, 65, kShift, true, false, 0},
        {"a plain press on nothing clears", 0, 400, 300, 0, false, false, 0},
        {"select b again", 0, 290, 65, 0, false, true, 0},
        {"a plain press on a selects it alone", 0, 90, 65, 0, true, false, 0},
        {"Shift on nothing keeps the selection", 0, 400, 300, kShift, true, false, 0},
        // The text tool opens b's text for editing, which clears the selection.
        {"Ctrl on a symbol: the text tool", 1, 290, 65, kCtrl, false, false, 2},
        // The line tool links b to the next symbol pressed: nothing selected meanwhile.
        {"Alt on a symbol: the line tool", 0, 290, 65, kAlt, false, false, 1},
        {"a symbol tool on a symbol works as the arrow", 4, 290, 65, 0, false, true, 4},
    };
    // Both symbols get a text before the presses, as the Ctrl row goes on to edit the one on b.
    for (int16_t symbol : {a, b}) Util_CreateVarText(root, kChart, symbol);
    for (const Case& t : cases) {
        Tool(t.tool);
        // Picked from the palette: a click mode the last press began ends.
        doc->SetCurrentTool(t.tool, 0, 0, false);
        // Counted afresh for each row, so a symbol made by one press is reported against that row
        // alone.
        const int16_t objects = Objects();
        Press(t.h, t.v, t.mods);
        EXPECT_EQ(root->IsSelected(kChart, a), t.aSelected) << t.what;
        EXPECT_EQ(root->IsSelected(kChart, b), t.bSelected) << t.what;
        EXPECT_EQ(doc->GetCurrentTool(), t.toolAfter) << t.what;
        EXPECT_EQ(Objects(), objects) << t.what << ": nothing is made";
    }
    doc->CloseAndFree();
}

// The drag from (20, 20) to (160, 120) encloses a, which ends at h 140 and v 90, and stops short
// of b, which starts at h 240. Events are handled one at a time, so the kept point can be read
// while the button is still down.
TEST_F(ChartPointerTest, APressOnEmptyCanvasKeepsItsPointAndDraggingSelectsWhatTheMarqueeTakes) {
    Build();
    Tool(0);
    const tagPOINT from = InWindow(20, 20), to = InWindow(160, 120);
    toolkit::testing::injectMouse(w->fInstance, MouseKind::Press, from.x, from.y, Qt::LeftButton, Qt::LeftButton, 0);
    Turns();
    EXPECT_EQ(w->fLastEmptyClick.x, 20);
    EXPECT_EQ(w->fLastEmptyClick.y, 20);
    toolkit::testing::injectMouse(w->fInstance, MouseKind::Move, to.x, to.y, Qt::LeftButton, Qt::LeftButton, 0);
    Turns();
    toolkit::testing::injectMouse(w->fInstance, MouseKind::Release, to.x, to.y, Qt::LeftButton, 0, 0);
    Turns();
    EXPECT_TRUE(root->IsSelected(kChart, a));
    EXPECT_FALSE(root->IsSelected(kChart, b));
    doc->CloseAndFree();
}

// Press converts its canvas point through the current view, so the same click must give the same
// place on the drawing whether the window is plain, scrolled, zoomed to 75 or showing rulers. Each
// view gets a new document.
TEST_F(ChartPointerTest, AStandardSizeSymbolLandsOnTheGridAtTheClickedPlaceOfTheDrawing) {
    enum class View { Plain, Scrolled, Zoomed, Rulers };
    for (View view : {View::Plain, View::Scrolled, View::Zoomed, View::Rulers}) {
        Build(view == View::Rulers, view == View::Zoomed ? 75 : 100);
        Defaults([](OMDefaultRec& r) {
            r.snapToGrid = 1;
            r.gridH = r.gridV = 10;
            r.contextCursor = 0;
        });
        if (view == View::Scrolled) {
            UMSGSEND(gClient, w->fInstance, umsg::Scroll, 5, 100);
            UMSGSEND(gClient, w->fInstance, umsg::ScrollV, 5, 60);
        }
        // With a grid of 10 the left side goes to the nearest grid line and a half goes up: 114
        // gives 110, 115 gives 120. The v of 264 gives a top of 260 both times.
        for (const auto& [h, left] : {std::pair<int16_t, int16_t>{114, 110}, {115, 120}}) {
            Tool(4);
            const int16_t objects = Objects();
            Press(h, 264);
            ASSERT_EQ(Objects(), objects + 1) << int(view) << " at " << h;
            const OMObjectRec* made = nullptr;
            // The second click finds the first click's symbol still on the chart, so a and b are
            // ruled out by slot and the left side tells the two new ones apart.
            for (int16_t i = Dwg(root)->objects->GetLowBound(); i < Dwg(root)->objects->GetHighBound(); ++i)
                if (i != a && i != b && Dwg(root)->objects->IsItemInUse(Obj(root, i)) && Obj(root, i)->shape == 4 &&
                    Obj(root, i)->bounds.left == left)
                    made = Obj(root, i);
            EXPECT_NE(made, nullptr) << "view " << int(view) << ": clicked at " << h << ", left side at " << left;
            if (made) EXPECT_EQ(made->bounds.top, 260) << int(view);
        }
        // The clicks added symbols; the count goes back to 0 so that the document closes as an
        // unchanged one.
        doc->SetChangeCount(0);
        doc->CloseAndFree();
    }
}

}  // namespace

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>

namespace {

// Looks through the application's top-level widgets for a visible MDI child window, which here is
// the chart's, and reads the icon from the Qt window itself.
TEST_F(ChartPointerTest, TheChartWindowShowsItsOwnIcon) {
    Build();
    QMdiSubWindow* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QMdiArea* area : top->findChildren<QMdiArea*>())
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->isVisible()) shown = sub;
    ASSERT_NE(shown, nullptr);
    // Asked for at 32 by 32, the size the pixel positions below are meant for.
    const QImage icon = shown->windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    // Ours: a black frame with a blue title band.
    EXPECT_EQ(icon.pixel(0, 0) | 0xFF000000u, 0xFF000000u);
    // Forcing alpha to opaque leaves the colour alone to compare: 0x000080 is the dark blue of the
    // band.
    EXPECT_EQ(icon.pixel(10, 3) | 0xFF000000u, 0xFF000080u);
    doc->CloseAndFree();
}

}  // namespace
