// What the chart window finds under a point, in both orders of its combined
// hit tests, the drag border, and selecting and deselecting symbols and
// lines with their handles inverted straight into the window.

#include <gtest/gtest.h>

#include "document/MarkPlanes.h"
#include "editor/HitTestStruct.h"
#include "editor/LineHitTest.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class SelectionTest : public ChartWindowTest {
protected:
    // Two process boxes, a line between them bending once, and a box off to
    // the side; the chart's window open on them.
    void Build() {
        doc = NewDocument();
        root = Root(doc);
        a = AddObject(root, ObjectSpec{4, QDRect{40, 40, 90, 140}});
        b = AddObject(root, ObjectSpec{4, QDRect{40, 240, 90, 340}});
        side = AddObject(root, ObjectSpec{4, QDRect{160, 40, 200, 100}});
        const tyConnectSpec spec = AddLine(root, a, b, {{65, 140}, {65, 190}, {120, 190}, {120, 240}});
        line = spec.connection;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
    }

    tagPOINT InWindow(QDPoint p) {
        UPoint u{p.h, p.v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }

    // The selection changes a select command would make, inside the
    // window's drawing pair.
    template <class Body>
    void Drawing(Body&& body) {
        VDrawInfo info;
        const UId graf = w->StartDrawing(0, &info);
        ASSERT_NE(graf, 0u);
        body(graf);
        w->StopDrawing(graf, &info);
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, side = 0, line = 0;
};

TEST_F(SelectionTest, BothOrdersOfTheCombinedTests) {
    Build();
    Obj(root, a)->selected = 1;
    struct Case {
        const char* what;
        QDPoint where;
        bool lineSelected;
        // DoHitTestAll, then DoHitTestAllSymbolsFirst: line hit, index, handle
        // code (or the line's vertex flag and part), selected.
        struct Answer {
            bool hit, isLine;
            int16_t index, partCode, onVertex, partNumber;
            uint8_t selected;
        } all, symbolsFirst;
    };
    const int16_t right = static_cast<int16_t>(kHitHandle << 7);
    const Case cases[] = {
        {"a selected symbol's handle on an unselected line's end", {65, 140}, false,
         {true, false, a, right, 0, 0, 1}, {true, false, a, right, 0, 0, 1}},
        {"a selected line's end on a selected symbol's handle", {65, 140}, true,
         {true, true, line, 1, 1, 1, 0}, {true, false, a, right, 0, 0, 1}},
        {"the line's shared vertex", {67, 188}, false,
         {true, true, line, 0, 1, 2, 0}, {true, true, line, 0, 1, 2, 0}},
        {"the middle of a segment", {95, 190}, false,
         {true, true, line, 0, 0, 2, 0}, {true, true, line, 0, 0, 2, 0}},
        // Symbols first, the selected-lines test before the symbols leaves
        // its switch in the low byte.
        {"inside the selected symbol", {65, 90}, false,
         {true, false, a, 0, 0, 0, 1}, {true, false, a, 1, 0, 0, 1}},
        {"inside a symbol not selected", {180, 70}, true,
         {true, false, side, 0, 0, 0, 0}, {true, false, side, 1, 0, 0, 0}},
        {"empty canvas", {300, 300}, true, {false, false, 0, 0, 0, 0, 0}, {false, false, 0, 0, 0, 0, 0}},
    };
    Drawing([&](UId graf) {
        for (const Case& k : cases) {
            Con(root, line)->selected = k.lineSelected ? 1 : 0;
            for (bool symbolsFirst : {false, true}) {
                const Case::Answer& e = symbolsFirst ? k.symbolsFirst : k.all;
                hitTestStruct hit;
                hit.index = 99;  // a stale record is cleared
                const bool found = symbolsFirst ? w->DoHitTestAllSymbolsFirst(hit, graf, InWindow(k.where), 0, nullptr)
                                                : w->DoHitTestAll(hit, graf, InWindow(k.where), 0, nullptr);
                const std::string what = std::string(k.what) + (symbolsFirst ? " (symbols first)" : "");
                EXPECT_EQ(found, e.hit) << what;
                EXPECT_EQ(hit.hit, e.hit ? 1 : 0) << what;
                EXPECT_EQ(hit.where.v, k.where.v) << what;
                EXPECT_EQ(hit.dwg, Dwg(root)) << what;
                EXPECT_EQ(hit.isLine, e.isLine ? 1 : 0) << what;
                EXPECT_EQ(hit.index, e.index) << what;
                EXPECT_EQ(hit.partCode, e.partCode) << what;
                EXPECT_EQ(hit.selected, e.selected) << what;
                if (e.isLine) {
                    EXPECT_EQ(hit.onVertex, e.onVertex) << what;
                    EXPECT_EQ(hit.partNumber, e.partNumber) << what;
                }
            }
        }
    });
    // The line tests keep to their own kind of line.
    hitTestStruct hit{QDPoint{95, 190}, 0, 0};
    Con(root, line)->selected = 1;
    EXPECT_FALSE(root->HitTestLines(kChart, hit));
    EXPECT_TRUE(root->HitTestSelectedLines(kChart, hit));
    Con(root, line)->selected = 0;
    EXPECT_FALSE(root->HitTestSelectedLines(kChart, hit));
    EXPECT_TRUE(root->HitTestLines(kChart, hit));
    Con(root, line)->visible = 0;
    EXPECT_FALSE(root->HitTestLines(kChart, hit)) << "a hidden line";
    Con(root, line)->visible = 1;
    doc->CloseAndFree();
}

TEST_F(SelectionTest, TheDragBorder) {
    Build();
    // Selected, so that its corner handle is hit off the oval.
    const int16_t oval = AddObject(root, ObjectSpec{6, QDRect{200, 200, 240, 240}, true});
    struct Case {
        const char* what;
        QDPoint where;
        bool border;
    } cases[] = {
        {"the oval's middle", {220, 220}, false},
        {"its corner handle, off the oval", {202, 202}, true},
        {"on the shape, within 2 of its left edge", {220, 201}, true},
        {"on the shape, 3 in from its left edge", {220, 203}, false},
        {"inside a box", {65, 90}, false},
        {"a box's outer band", {41, 90}, true},
    };
    Drawing([&](UId graf) {
        for (const Case& k : cases) {
            hitTestStruct hit;
            ASSERT_TRUE(w->DoHitTestAll(hit, graf, InWindow(k.where), 0, nullptr)) << k.what;
            EXPECT_EQ(CheckInShapeDragBorder(hit, root, kChart), k.border) << k.what;
        }
    });
    EXPECT_TRUE(imgEqualRect(Obj(root, oval)->bounds, QDRect{200, 200, 240, 240})) << "the bounds are put back";
    hitTestStruct none;
    EXPECT_FALSE(CheckInShapeDragBorder(none, root, kChart));
    doc->CloseAndFree();
}

TEST_F(SelectionTest, HandlesAreInvertedAtOnceAndTakenOffAgain) {
    Build();
    // A caption is bound at the line's last end: its handle is an oval.
    OMConnectRec* con = Con(root, line);
    Dwg(root)->vertices->GetLinePtr(con->lastVertex)->boundFlag = 0x80;
    const PixelImage before = Picture(w);
    Drawing([&](UId) {
        root->SelectOneSymbol(kChart, a, 1, 1);
        root->SelectOneLine(kChart, line, 1, 1);
    });
    const PixelImage shown = Picture(w);
    EXPECT_MATCHES_GOLDEN("selection-handles", shown);
    EXPECT_EQ(root->GetCountOfSymbolsSelected(kChart), 1);
    EXPECT_EQ(root->GetCountOfLinesSelected(kChart), 1);
    // Selecting again inverts nothing.
    Drawing([&](UId) {
        root->SelectOneSymbol(kChart, a, 1, 1);
        root->SelectOneLine(kChart, line, 1, 1);
    });
    EXPECT_TRUE(FirstDifference(shown, Picture(w)).empty());
    Drawing([&](UId) {
        root->SelectOneSymbol(kChart, a, 1, 0);
        root->SelectOneLine(kChart, line, 1, 0);
        root->SelectOneSymbol(kChart, 999, 1, 1);  // no such object: nothing
    });
    EXPECT_EQ(FirstDifference(before, Picture(w)), "");
    EXPECT_EQ(root->GetCountOfSymbolsSelected(kChart), 0);
    EXPECT_EQ(root->GetCountOfLinesSelected(kChart), 0);
    doc->CloseAndFree();
}

TEST_F(SelectionTest, CaptionsAndConnectedSymbols) {
    Build();
    const int16_t caption = AddObject(root, ObjectSpec{2, QDRect{220, 40, 240, 120}});
    // Plane 2 as a drag leaves it: on a symbol no line reaches.
    Dwg(root)->objects->MarkItem(Obj(root, side), kMarkCarried);
    Drawing([&](UId) {
        root->SelectAllCaptionText(kChart, 1, 1);
        root->SelectOneSymbol(kChart, a, 1, 1);
        root->SelectConnectedSymbols(kChart);
    });
    EXPECT_TRUE(root->IsSelected(kChart, caption));
    EXPECT_TRUE(root->IsSelected(kChart, b)) << "joined to a selected symbol";
    EXPECT_FALSE(root->IsSelected(kChart, side)) << "an old mark selects nothing";
    Drawing([&](UId) { root->SelectAllCaptionText(kChart, 1, 0); });
    EXPECT_FALSE(root->IsSelected(kChart, caption));
    EXPECT_TRUE(root->IsSelected(kChart, a)) << "only captions are deselected";
    doc->CloseAndFree();
}

}  // namespace
