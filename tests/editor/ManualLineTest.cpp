// Drawing a line by hand with the real mouse on the offscreen platform: the
// tracker begun at each press as its click mode begins it, the bends fixed
// at the releases, the line ended on a symbol that takes lines and made by
// the create-manual-line command; undo, redo and the commit of an undone
// line.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/CreateManLineCommand.h"
#include "editor/ManualLineTracker.h"
#include "editor/OMModality.h"
#include "framework/Application.h"
#include "framework/ListArray.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;
using toolkit::testing::MouseKind;

namespace {

// The click mode as far as the tracker needs it: every press on the window
// begins the line's one tracker again and is kept from the window.
class LineMode : public OMModality {
public:
    int16_t startSymbol = 0;
    ManualLineTracker** tracker = nullptr;  // the test's; cleared when the line stops

    bool DoMouseDown(OMWindow* window, tagPOINT pt, int32_t, UMsg*) override {
        if (!*tracker) {
            *tracker = new ManualLineTracker;
            (*tracker)->IManualLineTracker(fDocument, window, window->fInstance, pt, startSymbol);
        }
        (*tracker)->HandleTrackBegin(pt, tagPOINT{4, 4});
        return false;
    }
    void EndModality() override {
        // The stopped tracker is the framework's to free.
        *tracker = nullptr;
    }
    void CancelModality(bool) override {
        if (ManualLineTracker* t = *tracker) {
            *tracker = nullptr;
            t->Cancel();
            t->Free();
        }
    }
};

std::string Text(tagPOINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class ManualLine : public ChartDocumentTest {
protected:
    void SetUp() override {
        ChartDocumentTest::SetUp();
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 340, 90, 440}});
        c = AddObject(root, ObjectSpec{4, QDRect{260, 220, 300, 300}});
        refusing = AddPaletteLine(root, QDPoint{200, 150}, QDPoint{200, 300}, false);
        w = Open(doc, tagRECT{0, 0, 520, 380});
        ASSERT_NE(w, nullptr);
        before = Dump(root);
        unlined = Picture(w);
    }
    void TearDown() override {
        // The keys held with the last input stay the live ones until the
        // next: a plain move lets them go for the tests after this one.
        Mouse(MouseKind::Move, 5, 5, 0);
        toolkit::testing::setFailureSetting(nullptr);
        if (doc->fModality && doc->fModality->HasModality()) doc->ExitModalState(false);
        gCurrentTracker = nullptr;
        ChartDocumentTest::TearDown();
    }

    void Begin(int16_t startSymbol) {
        auto* mode = new LineMode;
        mode->startSymbol = startSymbol;
        mode->tracker = &tracker;
        mode->IModality(root, kChart, 0, 2);
        doc->EnterModalState(mode);
    }
    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    // The main loop's turns, with the deferred removal of the tracker's filter.
    void Pump() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            if (UMSGMAP(gClient, 0, &msg, 0)) UMSGDISPATCH(gClient, &msg);
            if (gFilterToRemove && gFilterInstance) {
                UINSTDELETEFILTER(gClient, gFilterInstance, gFilterToRemove, 0);
                gFilterToRemove = nullptr;
                gFilterInstance = 0;
            }
            app->ProcessCommands();
        }
    }
    void Mouse(MouseKind kind, int16_t h, int16_t v, int mods) {
        const tagPOINT p = InWindow(h, v);
        const int held = kind == MouseKind::Release ? 0 : Qt::LeftButton;
        ASSERT_TRUE(toolkit::testing::injectMouse(w->fInstance, kind, p.x, p.y, Qt::LeftButton, held, mods));
        Pump();
    }
    // A press at from, the mouse dragged in steps to to and released there
    // (a click when they are the same).
    void Drag(tagPOINT from, tagPOINT to, int mods = 0) {
        toolkit::testing::advanceClock(1000);  // never the second click of a double click
        Mouse(MouseKind::Press, from.x, from.y, mods);
        if (from.x != to.x || from.y != to.y)
            for (int step = 1; step <= 4; ++step)
                Mouse(MouseKind::Move, static_cast<int16_t>(from.x + (to.x - from.x) * step / 4),
                      static_cast<int16_t>(from.y + (to.y - from.y) * step / 4), mods);
        Mouse(MouseKind::Release, to.x, to.y, mods);
    }
    // The points of the connection in order, as "h,v".
    std::vector<std::string> Route(int16_t connection) {
        std::vector<std::string> out;
        for (int16_t v = Con(root, connection)->firstVertex; v != 0;) {
            const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(v);
            out.push_back(Text(tagPOINT{r->point.h, r->point.v}));
            v = r->next;
        }
        return out;
    }
    tagPOINT Vertex(int16_t connection, bool first) {
        const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(first ? Con(root, connection)->firstVertex
                                                                    : Con(root, connection)->lastVertex);
        return tagPOINT{r->point.h, r->point.v};
    }
    // Within a pixel of the rectangle symbol's outline.
    bool OnOutline(tagPOINT p, int16_t symbol) {
        const QDRect r = Obj(root, symbol)->bounds;
        if (p.x < r.left - 1 || p.x > r.right + 1 || p.y < r.top - 1 || p.y > r.bottom + 1) return false;
        return std::abs(p.x - r.left) <= 1 || std::abs(p.x - r.right) <= 1 || std::abs(p.y - r.top) <= 1 ||
               std::abs(p.y - r.bottom) <= 1;
    }
    CreateManLineCommand* Made() { return dynamic_cast<CreateManLineCommand*>(doc->GetLastCommand()); }
    void UndoOrRedo() {
        auto* command = new VUndoRedoCommand;
        command->IUndoRedoCommand(343, doc);
        doc->PerformCommand(command);
    }
    // A black pixel at the point or next to it.
    bool Dark(const PixelImage& image, int16_t h, int16_t v) {
        const tagPOINT p = InWindow(h, v);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((image.at(p.x + dx, p.y + dy) & 0xFFFFFF) == 0) return true;
        return false;
    }

    OMChartWindow* w = nullptr;
    ManualLineTracker* tracker = nullptr;
    int16_t a = 0, b = 0, c = 0, refusing = 0;
    std::string before;
    PixelImage unlined;
};

TEST_F(ManualLine, BendsAtTheReleasesEndsOnBothOutlinesAndUndoesAsOneLine) {
    Begin(a);
    Drag({90, 65}, {200, 150});  // from a to empty canvas
    EXPECT_EQ(doc->GetCurrentMode(), 2) << "a bend keeps the mode";
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(Dark(Picture(w), 145, 107)) << "the fixed segment is drawn";
    Drag({300, 250}, {300, 250});  // a click elsewhere: the next bend
    Drag({350, 260}, {390, 65});   // pressed far from the last bend, released on b
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(tracker, nullptr);
    CreateManLineCommand* made = Made();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fNumber, 809);
    EXPECT_EQ(doc->GetChangeCount(), 1);
    const int16_t line = made->fSpec.connection;
    ASSERT_NE(line, 0);
    EXPECT_EQ(made->fSpec.fromSymbol, a);
    EXPECT_EQ(made->fSpec.toSymbol, b);
    EXPECT_EQ(Con(root, line)->pathType, 0);
    const std::vector<std::string> route = Route(line);
    ASSERT_EQ(route.size(), 4u);
    EXPECT_EQ(route[1], "200,150");
    EXPECT_EQ(route[2], "300,250") << "the bend is where the click was, the next segment starts there";
    EXPECT_TRUE(OnOutline(Vertex(line, true), a)) << Text(Vertex(line, true));
    EXPECT_TRUE(OnOutline(Vertex(line, false), b)) << Text(Vertex(line, false));
    const std::string madeDump = Dump(root);
    const PixelImage drawn = Picture(w);
    root->InvalidateAll();
    EXPECT_EQ(FirstDifference(drawn, Picture(w)), "") << "the window shows the line as a repaint draws it";

    UndoOrRedo();
    EXPECT_EQ(Con(root, line)->visible, 0);
    EXPECT_EQ(FirstDifference(unlined, Picture(w)), "");
    UndoOrRedo();
    EXPECT_EQ(Dump(root), madeDump);
    EXPECT_EQ(FirstDifference(drawn, Picture(w)), "");
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before) << "committed undone: the line is gone with its ends";
}

TEST_F(ManualLine, BackToTheStartWithoutABendMakesNothing) {
    Begin(a);
    Drag({90, 65}, {120, 75});
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(tracker, nullptr);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(FirstDifference(unlined, Picture(w)), "") << "the drawn segment is repainted away";
}

TEST_F(ManualLine, AReleaseOnASymbolThatRefusesLinesBendsThere) {
    Begin(a);
    Drag({90, 65}, {220, 200});  // on the palette line
    EXPECT_EQ(doc->GetCurrentMode(), 2);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->CountPoints(), 2);
    Drag({230, 120}, {380, 70});
    ASSERT_NE(Made(), nullptr);
    const std::vector<std::string> route = Route(Made()->fSpec.connection);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1], "220,200");
    EXPECT_EQ(Made()->fSpec.toSymbol, b);
}

// A press that begins the line without moving leaves the framework's moved
// flag clear; the next click, without a move either, still bends where it
// was released, not at the last fixed point.
TEST_F(ManualLine, AClickWithoutAMoveBendsWhereItIsReleased) {
    Begin(refusing);
    Drag({220, 200}, {220, 200});
    ASSERT_NE(tracker, nullptr);
    Drag({400, 300}, {400, 300});
    ASSERT_NE(tracker, nullptr);
    ASSERT_EQ(tracker->CountPoints(), 3);
    EXPECT_EQ(Text(tracker->PointAt(3)), "400,300");
    doc->ExitModalState(true);
    EXPECT_EQ(tracker, nullptr);
    EXPECT_EQ(FirstDifference(unlined, Picture(w)), "") << "cancelled: the polyline repainted away";
}

TEST_F(ManualLine, ShiftOrCtrlMakesEverySegmentLevelOrUpright) {
    for (const auto& [key, qtKey] : {std::pair{0x10, int(Qt::ShiftModifier)}, {0x02, int(Qt::ControlModifier)}}) {
        Begin(a);
        Drag({90, 65}, {260, 80}, qtKey);     // mostly across: level
        Drag({250, 150}, {250, 280}, qtKey);  // mostly down: upright, into c
        ASSERT_NE(Made(), nullptr) << key;
        const int16_t line = Made()->fSpec.connection;
        const std::vector<std::string> route = Route(line);
        ASSERT_EQ(route.size(), 3u) << key;
        EXPECT_EQ(route[1].substr(0, 4), "260,") << key << ": " << route[1];
        tagPOINT previous = Vertex(line, true);
        for (int16_t v = Dwg(root)->vertices->GetLinePtr(Con(root, line)->firstVertex)->next; v != 0;) {
            const OMLineRec* r = Dwg(root)->vertices->GetLinePtr(v);
            EXPECT_TRUE(r->point.h == previous.x || r->point.v == previous.y)
                << key << ": " << Text(previous) << " to " << r->point.h << "," << r->point.v;
            previous = tagPOINT{r->point.h, r->point.v};
            v = r->next;
        }
        EXPECT_EQ(Made()->fSpec.toSymbol, c);
        EXPECT_TRUE(OnOutline(Vertex(line, false), c)) << Text(Vertex(line, false));
        UndoOrRedo();
        doc->CommitLastCommand();
        EXPECT_EQ(Dump(root), before);
    }
}

// The point block cannot be had: the command fails before changing anything,
// is not kept for Undo and counts no change.
TEST_F(ManualLine, NoMemoryForThePointsCountsNoChange) {
    auto* points = new VListArray;
    points->IListArray(sizeof(ManualLinePoint), 4);
    for (tagPOINT p : {tagPOINT{90, 65}, tagPOINT{200, 150}, tagPOINT{390, 65}})
        static_cast<ManualLinePoint*>(points->GetItemPtr(points->InsertItem()))->point = p;
    auto* command = new CreateManLineCommand;
    command->ICreateManLineCommand(root, kChart, points, a, b, doc);
    toolkit::testing::setFailureSetting("UMEMALLOC:2049:1");
    EXPECT_EQ(RaisedBy([&] { doc->PerformCommand(command); }), ustatus::kMemFull);
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(Dump(root), before);
}

}  // namespace
