// The standard shapes painted with their shadows, patterns and colours: a
// golden sheet of every shape on a screen and on a printer page, the ghosts
// trackers draw, and the rules that a picture alone does not show.

#include "editor/ShapePainters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/RecordErrors.h"
#include "editor/EditingObject.h"
#include "editor/GhostShapes.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/SymbolFixture.h"

namespace {

// A toolkit port that also writes down the shapes and lines asked of it, in
// the caller's coordinates, and the colours it was set up with.
class RecordingPort : public imgPortUCS {
public:
    struct Call {
        std::string what;  // "rect", "roundrect", "oval", "poly", "line"
        imgGrafVerb verb;
        QDRect r;          // lines: top/left the start, bottom/right the end
    };
    std::vector<Call> calls;
    std::vector<int32_t> fillColours;  // of each SetUpForCombineOp

    void _MoveTo(int16_t h, int16_t v) override {
        at = QDPoint{v, h};
        imgPortUCS::_MoveTo(h, v);
    }
    void _LineTo(int16_t h, int16_t v) override {
        calls.push_back(Call{"line", 0, QDRect{at.v, at.h, v, h}});
        at = QDPoint{v, h};
        imgPortUCS::_LineTo(h, v);
    }
    void _Rect(imgGrafVerb verb, const QDRect& r, int32_t extra) override {
        calls.push_back(Call{"rect", verb, r});
        imgPortUCS::_Rect(verb, r, extra);
    }
    void _RoundRect(imgGrafVerb verb, const QDRect& r, int16_t ow, int16_t oh, int32_t extra) override {
        calls.push_back(Call{"roundrect", verb, r});
        imgPortUCS::_RoundRect(verb, r, ow, oh, extra);
    }
    void _Oval(imgGrafVerb verb, const QDRect& r, int32_t extra) override {
        calls.push_back(Call{"oval", verb, r});
        imgPortUCS::_Oval(verb, r, extra);
    }
    void _Poly(imgGrafVerb verb, imgPolygon polygon, int32_t extra) override {
        calls.push_back(Call{"poly", verb, QDRect{}});
        imgPortUCS::_Poly(verb, polygon, extra);
    }
    void SetUpForCombineOp(int16_t penType, int16_t penWidth, int32_t penColour, int16_t fillType,
                           int32_t fillColour) override {
        fillColours.push_back(fillColour);
        imgPortUCS::SetUpForCombineOp(penType, penWidth, penColour, fillType, fillColour);
    }

    std::vector<Call> Of(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& k : calls)
            if (k.what == what) out.push_back(k);
        return out;
    }

private:
    QDPoint at{};
};

class ShapePainters : public SymbolTest {
protected:
    void TearDown() override {
        toolkit::testing::setFailureSetting(nullptr);
        gEditingObject = 0;
        SymbolTest::TearDown();
    }

    void Shadows(bool on) {
        OMDefaultRec* d = root->LockDefaults();
        ASSERT_NE(d, nullptr);
        d->shadowAll = on ? 1 : 0;
        root->UnlockDefaults();
    }

    void Draw(int16_t object, bool shadowOnly = false) {
        LookupSymManager(Obj(object))->Draw(Obj(object), shadowOnly);
    }

    // Replaces the port with a recording one on the same surface.
    RecordingPort* Record() {
        const UId graf = Graf();
        const UId owner = windowGraf ? window : 0;
        port->Free();
        auto* recording = new RecordingPort;
        recording->IImgPortUCS(nullptr, 0, 0, surfaceWidth, surfaceHeight);
        recording->SetDC(graf, owner);
        recording->Focus(1);
        port = recording;
        return recording;
    }

    // The sheet: every standard shape in a row of its own, each drawn large and
    // small, first with a black outline over a hatched fill, then with a thick
    // red outline over a solid yellow fill and a shadow.
    void DrawSheet() {
        constexpr int16_t kRow = 64;
        const struct {
            int16_t left, width, height;
            bool coloured;
        } columns[] = {{8, 96, 50, false}, {116, 48, 30, false}, {180, 96, 50, true}, {290, 48, 30, true}};
        for (int16_t shape = 4; shape <= 15; ++shape) {
            const int16_t top = static_cast<int16_t>(6 + (shape - 4) * kRow);
            for (const auto& col : columns) {
                Shadows(col.coloured);
                const int16_t object =
                    AddObject(shape, QDRect{top, col.left, static_cast<int16_t>(top + col.height),
                                            static_cast<int16_t>(col.left + col.width)});
                OMObjectRec* o = Obj(object);
                if (col.coloured) {
                    o->lineAttr = 2;
                    o->penColor = kVLTRed;
                    o->fillPattern = 12;
                    o->fillColor = kVLTYellow;
                } else {
                    o->fillPattern = 7;
                    o->fillColor = kVLTBlack;
                }
                Draw(object);
            }
        }
    }
};

constexpr int16_t kSheetWidth = 350, kSheetHeight = 776;

TEST_F(ShapePainters, GoldenSheetOnScreen) {
    SKIP_WITHOUT_REGIONS();
    OpenWindow(kSheetWidth, kSheetHeight);
    DrawSheet();
    EXPECT_MATCHES_GOLDEN("symbols-screen", Capture());
}

TEST_F(ShapePainters, GoldenSheetOnAPrinterPage) {
    SKIP_WITHOUT_REGIONS();
    OpenBitmap(kSheetWidth, kSheetHeight);
    ASSERT_FALSE(imgHasRegions());
    DrawSheet();
    EXPECT_MATCHES_GOLDEN("symbols-print", Capture());
}

TEST_F(ShapePainters, AShadowFallsThreePixelsAwayOnScreenAndTwoOnPaper) {
    SKIP_WITHOUT_REGIONS();
    Shadows(true);
    OpenWindow(200, 100);
    const int16_t box = AddObject(4, QDRect{20, 20, 60, 100});
    Draw(box);
    PixelImage image = Capture();
    EXPECT_EQ(image.at(99, 40), kBlackPixel) << "the frame";
    EXPECT_EQ(image.at(102, 40), kBlackPixel) << "the shadow's far edge";
    EXPECT_EQ(image.at(103, 40), kWhitePixel);
    EXPECT_EQ(image.at(60, 62), kBlackPixel);
    EXPECT_EQ(image.at(60, 63), kWhitePixel);
    EXPECT_EQ(image.at(60, 40), kWhitePixel) << "the fill covers nothing but itself";

    OpenBitmap(200, 100);
    Draw(box);
    image = Capture();
    EXPECT_EQ(image.at(101, 40), kBlackPixel);
    EXPECT_EQ(image.at(102, 40), kWhitePixel);
    EXPECT_EQ(image.at(60, 61), kBlackPixel);
    EXPECT_EQ(image.at(60, 62), kWhitePixel);
}

TEST_F(ShapePainters, WithTheShadowOnlyFlagOnlyAStandardSymbolsShadowIsDrawn) {
    SKIP_WITHOUT_REGIONS();
    Shadows(true);
    OpenWindow(200, 200);
    const int16_t box = AddObject(4, QDRect{20, 20, 60, 100});
    const int16_t caption = AddObject(2, QDRect{70, 20, 90, 100});
    Obj(caption)->text = MakeText("Caption", QDRect{70, 20, 90, 100});
    const int16_t line = AddLine(QDPoint{100, 20}, QDPoint{100, 150});
    const int16_t picture = AddObject(20, QDRect{120, 20, 180, 100});
    for (int16_t object : {box, caption, line, picture}) Draw(object, true);
    const PixelImage image = Capture();
    EXPECT_EQ(image.at(101, 40), kBlackPixel) << "the shadow";
    EXPECT_EQ(image.at(99, 40), kWhitePixel) << "no frame";
    for (int y = 64; y < 200; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(image.at(x, y), kWhitePixel) << x << "," << y;
}

TEST_F(ShapePainters, AFailedShadowRegionStopsTheDrawing) {
    SKIP_WITHOUT_REGIONS();
    Shadows(true);
    OpenWindow(120, 80);
    const int16_t box = AddObject(4, QDRect{20, 20, 60, 100});
    toolkit::testing::setFailureSetting("UGRAFCREATEEMPTYRGN:8196");
    toolkit::testing::resetFailureCounts();
    EXPECT_EQ(FailureOf([&] { Draw(box); }), -3);
    EXPECT_TRUE(imgEqualRect(Obj(box)->bounds, QDRect{20, 20, 60, 100})) << "the symbol stays where it was";
    EXPECT_EQ(Capture().at(99, 40), kWhitePixel) << "nothing after the shadow was drawn";
}

TEST_F(ShapePainters, ACurvedShapeRefusedItsRegionIsDrawnInPiecesAndTheClipComesBack) {
    SKIP_WITHOUT_REGIONS();
    OpenWindow(200, 120);
    const int16_t paper = AddObject(9, QDRect{10, 10, 70, 110});
    toolkit::testing::setFailureSetting("UGRAFCREATERECTRGN:8196");
    toolkit::testing::resetFailureCounts();
    Draw(paper);
    const PixelImage image = Capture();
    EXPECT_EQ(image.at(10, 30), kBlackPixel) << "the left side";
    EXPECT_EQ(image.at(109, 30), kBlackPixel) << "the right side";
    // A symbol drawn next is not clipped to the document's last piece.
    const int16_t box = AddObject(4, QDRect{80, 130, 110, 190});
    Draw(box);
    EXPECT_EQ(Capture().at(130, 95), kBlackPixel);
}

TEST_F(ShapePainters, InvertedFeedbackDrawnTwiceRestoresEveryPixel) {
    SKIP_WITHOUT_REGIONS();
    OpenWindow(160, 100);
    const int16_t oval = AddObject(6, QDRect{10, 10, 70, 130});
    Draw(oval);
    const PixelImage before = Capture();
    SymbolManager* m = LookupSymManager(Obj(oval));
    m->DrawInverted(Obj(oval));
    const PixelImage inverted = Capture();
    EXPECT_EQ(inverted.at(70, 40), kBlackPixel) << "the inside";
    EXPECT_EQ(inverted.at(11, 11), kWhitePixel) << "outside the ellipse";
    m->DrawInverted(Obj(oval));
    EXPECT_EQ(FirstDifference(before, Capture()), "");
}

TEST_F(ShapePainters, ATerminalWithoutItsRoundedRegionIsPaintedSquareAndFramedRound) {
    OpenBitmap(120, 80);
    if (!RegionsPending()) {
        toolkit::testing::setFailureSetting("UGRAFCREATEROUNDRECTRGN:8196");
        toolkit::testing::resetFailureCounts();
    }
    RecordingPort* rec = Record();
    const int16_t terminal = AddObject(5, QDRect{10, 10, 60, 110});
    Draw(terminal);
    const auto rects = rec->Of("rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].verb, kImgPaint);
    EXPECT_TRUE(imgEqualRect(rects[0].r, QDRect{10, 10, 60, 110}));
    const auto rounded = rec->Of("roundrect");
    ASSERT_EQ(rounded.size(), 1u);
    EXPECT_EQ(rounded[0].verb, kImgFrame);
}

TEST_F(ShapePainters, ADataStoresLinesStopHalfTheirThicknessShort) {
    OpenBitmap(120, 80);
    RecordingPort* rec = Record();
    const struct {
        uint8_t lineAttr;
        int16_t inset;
    } cases[] = {{3, 1}, {0, 0}, {4, 2}, {0x43, 1}, {0x22, 1}};
    for (const auto& k : cases) {
        rec->calls.clear();
        const int16_t store = AddObject(15, QDRect{10, 10, 60, 110});
        Obj(store)->lineAttr = k.lineAttr;
        Draw(store);
        const auto lines = rec->Of("line");
        ASSERT_EQ(lines.size(), 2u) << int(k.lineAttr);
        for (const auto& l : lines) {
            EXPECT_EQ(l.r.left, 10 + k.inset) << int(k.lineAttr);
            EXPECT_EQ(l.r.right, 110 - k.inset) << int(k.lineAttr);
        }
        EXPECT_EQ(lines[0].r.top, 10);
        EXPECT_EQ(lines[1].r.top, 60);
        Chart()->objects->DeleteObject(store);
    }
}

TEST_F(ShapePainters, WithoutColourASolidFillIsBlackOrWhiteByItsColour) {
    OpenBitmap(120, 120, 1);
    ASSERT_FALSE(port->UCSHasColor());
    const struct {
        uint32_t colour;
        uint32_t pixel;
    } cases[] = {{kVLTYellow, kWhitePixel}, {kVLTBlue, kBlackPixel}, {kVLTCyan, kWhitePixel},
                 {kVLTMagenta, kBlackPixel}, {kVLTRed, kBlackPixel}, {kVLTWhite, kWhitePixel}};
    for (const auto& k : cases) {
        const int16_t box = AddObject(4, QDRect{10, 10, 60, 110});
        Obj(box)->fillPattern = 12;
        Obj(box)->fillColor = k.colour;
        Draw(box);
        EXPECT_EQ(Capture().at(60, 35), k.pixel) << k.colour;
        Chart()->objects->DeleteObject(box);
    }
    // Only a solid fill is mapped; a patterned one is left to the device.
    RecordingPort* rec = Record();
    const int16_t box = AddObject(4, QDRect{10, 10, 60, 110});
    Obj(box)->fillPattern = 7;
    Obj(box)->fillColor = kVLTYellow;
    Draw(box);
    ASSERT_FALSE(rec->fillColours.empty());
    EXPECT_EQ(rec->fillColours.front(), kVLTYellow);
    Obj(box)->fillPattern = 12;
    rec->fillColours.clear();
    Draw(box);
    ASSERT_FALSE(rec->fillColours.empty());
    EXPECT_EQ(rec->fillColours.front(), kVLTWhite);
    const uint32_t fill = Obj(box)->fillColor;
    EXPECT_EQ(fill, uint32_t(kVLTYellow)) << "drawing changed the symbol";
}

TEST_F(ShapePainters, PicturesAndUnknownShapesShowAPlaceholder) {
    OpenBitmap(200, 80);
    const int16_t picture = AddObject(20, QDRect{10, 10, 60, 60});
    Obj(picture)->textBackground = 1;
    const int16_t hidden = AddObject(20, QDRect{10, 70, 60, 120});
    Obj(hidden)->textBackground = 2;
    const int16_t polygon = AddObject(17, QDRect{10, 130, 60, 180});
    for (int16_t object : {picture, hidden, polygon}) Draw(object);
    const PixelImage image = Capture();
    const uint32_t red = PixelOf(kVLTRed);
    EXPECT_EQ(image.at(10, 30), red) << "the frame";
    EXPECT_EQ(image.at(35, 35), red) << "a diagonal";
    EXPECT_EQ(image.at(135, 15), red);
    for (int y = 10; y < 60; ++y)
        for (int x = 70; x < 120; ++x) ASSERT_EQ(image.at(x, y), kWhitePixel) << "a picture not shown draws nothing";
    // Nothing is drawn of an object outside the port's frame.
    const int16_t away = AddObject(20, QDRect{500, 500, 550, 550});
    const PixelImage before = Capture();
    Draw(away);
    EXPECT_EQ(FirstDifference(before, Capture()), "");
}

TEST_F(ShapePainters, APaletteLineIsDrawnAndOneWithoutItsVerticesIsNeitherDrawnNorChanged) {
    OpenBitmap(200, 80);
    const int16_t line = AddLine(QDPoint{40, 10}, QDPoint{40, 150}, 2);
    Obj(line)->arrowAtLast = 1;
    Draw(line);
    const PixelImage image = Capture();
    EXPECT_EQ(image.at(80, 40), kBlackPixel);
    EXPECT_EQ(image.at(144, 41), kBlackPixel) << "the head";
    EXPECT_EQ(image.at(152, 40), kWhitePixel) << "past the head's point";

    Chart()->vertices->DeleteLine(Vertex(Obj(line)->firstVertex)->next);
    const int16_t first = Obj(line)->firstVertex;
    const PixelImage before = Capture();
    EXPECT_EQ(FailureOf([&] { Draw(line); }), kBrokenChainError);
    EXPECT_EQ(FirstDifference(before, Capture()), "");
    EXPECT_EQ(Obj(line)->free, 0) << "a paint took the line out of the drawing";
    EXPECT_EQ(Obj(line)->firstVertex, first);
    EXPECT_EQ(Vertex(first)->free, 0);
}

TEST_F(ShapePainters, TheCaptionBeingEditedIsFramed) {
    OpenBitmap(200, 80);
    const int16_t caption = AddObject(2, QDRect{20, 20, 50, 120});
    Draw(caption);
    EXPECT_EQ(Capture().at(60, 18), kWhitePixel);
    gEditingObject = caption;
    Draw(caption);
    const PixelImage image = Capture();
    int framed = 0;
    for (int x = 18; x < 122; ++x) framed += image.at(x, 18) != kWhitePixel;
    EXPECT_GT(framed, 10) << "a patterned frame 2 outside the caption";
    EXPECT_EQ(image.at(60, 30), kWhitePixel);
}

// The outline trackers draw while a shape is dragged: every shape in a box of
// its own, in the graf's own pen, the current port left alone.
TEST_F(ShapePainters, GoldenGhosts) {
    OpenBitmap(400, 130);
    const UId graf = Graf();
    int cell = 0;
    const int16_t line = AddLine(QDPoint{100, 300}, QDPoint{120, 340});
    for (int16_t shape : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20}) {
        const int16_t left = static_cast<int16_t>(6 + (cell % 6) * 66), top = static_cast<int16_t>(6 + (cell / 6) * 42);
        DrawGhostShape(shape, QDRect{top, left, static_cast<int16_t>(top + 34), static_cast<int16_t>(left + 58)}, graf,
                       root, kChart, nullptr);
        ++cell;
    }
    // A palette line with its object follows its own end points.
    DrawGhostShape(3, QDRect{90, 300, 120, 350}, graf, root, kChart, Obj(line));
    EXPECT_MATCHES_GOLDEN("symbol-ghosts", Capture());
}

}  // namespace
