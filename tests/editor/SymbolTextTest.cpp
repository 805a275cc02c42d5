// Where a symbol's text and number go inside it, how the text area follows
// the symbol, how the number is measured and drawn, and what a symbol asks
// of the text layout when its text is drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/EditingObject.h"
#include "editor/SymbolTextRecord.h"
#include "tests/editor/SymbolFixture.h"
#include "text/SymbolTextLayout.h"

namespace {

// A layout that keeps the last request instead of drawing it.
class RecordingLayout : public SymbolTextLayout {
public:
    int draws = 0, recalculations = 0;
    SymbolTextRequest last;  // its text and styles are gone once drawn: see text and firstStyle
    std::string text;
    int32_t styleCount = 0;
    tagUEtxtMultifontAttrs firstStyle{};

    bool DrawRect(UId, const SymbolTextRequest& request) override {
        ++draws;
        last = request;
        text.assign(reinterpret_cast<const char*>(request.text), size_t(request.length));
        styleCount = request.styleBytes / kTWAttrsBytes;
        if (styleCount > 0) firstStyle = request.styles[0];
        return true;
    }
    bool Recalculate(FontMapper*, OMObjectRec*, UId) override {
        ++recalculations;
        return true;
    }
};

class SymbolText : public SymbolTest {
protected:
    void SetUp() override {
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
        SymbolTest::SetUp();
    }
    void TearDown() override {
        SetSymbolTextLayout(nullptr);
        if (recording) recording->Free();
        gEditingObject = 0;
        SymbolTest::TearDown();
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    RecordingLayout* Record() {
        recording = new RecordingLayout;
        SetSymbolTextLayout(recording);
        return recording;
    }

    void ShowNumbers(bool on) {
        OMDefaultRec* d = root->LockDefaults();
        d->showNumbers = on ? 1 : 0;
        root->UnlockDefaults();
    }

    QDRect Area(int16_t object) {
        QDRect r{};
        LookupSymManager(Obj(object))->CalculateDestRect(Obj(object), r);
        return r;
    }

    void PaintSurface(int32_t colour) {
        UGrafFill fill{ugrafstyle::Solid, 0, ugrafmode::Copy, MapVLTToUCSColor(colour), 0};
        UGRAFSETATTRS(c, Graf(), 0, ugrafattr::Fill, 31, &fill);
        const URect all{0, 0, surfaceWidth, surfaceHeight};
        UGRAFDRAWRECT(c, Graf(), &all, uverb::Fill);
    }

    RecordingLayout* recording = nullptr;
};

TEST_F(SymbolText, TheTextAreaOfEachShape) {
    const QDRect r{100, 200, 180, 360};
    const struct {
        int16_t shape;
        int16_t top, left, right, bottom;  // margins with a number shown, without one the top is 5
        int16_t plainTop;
    } cases[] = {
        {2, 0, 0, 0, 0, 0},      {4, 15, 5, 5, 5, 5},     {5, 15, 5, 5, 5, 5},    {7, 15, 10, 10, 5, 5},
        {8, 18, 10, 10, 10, 5},  {9, 15, 5, 5, 23, 5},    {10, 15, 10, 10, 5, 5}, {11, 15, 10, 25, 5, 5},
        {12, 15, 10, 10, 5, 5},  {13, 15, 10, 10, 5, 5},  {14, 15, 5, 5, 5, 5},   {15, 15, 5, 5, 5, 5},
        {17, 15, 5, 5, 5, 5},    {20, 15, 5, 5, 5, 5},
    };
    for (const auto& k : cases) {
        const int16_t object = AddObject(k.shape, r);
        Obj(object)->numbered = 1;
        ShowNumbers(true);
        QDRect a = Area(object);
        EXPECT_EQ(a.top, r.top + k.top) << k.shape;
        EXPECT_EQ(a.left, r.left + k.left) << k.shape;
        EXPECT_EQ(a.right, r.right - k.right) << k.shape;
        EXPECT_EQ(a.bottom, r.bottom - k.bottom) << k.shape;
        // Numbers hidden in the document, or the symbol not numbered.
        ShowNumbers(false);
        EXPECT_EQ(Area(object).top, r.top + k.plainTop) << k.shape;
        ShowNumbers(true);
        Obj(object)->numbered = 0;
        EXPECT_EQ(Area(object).top, r.top + k.plainTop) << k.shape;
        // Without a document the symbol's own flag decides.
        Obj(object)->numbered = 1;
        ShowNumbers(false);
        {
            SymManContext none(nullptr, 0);
            EXPECT_EQ(Area(object).top, r.top + k.top) << k.shape;
        }
    }
}

TEST_F(SymbolText, MovingKeepsTheLayoutAndResizingRedoesIt) {
    RecordingLayout* layout = Record();
    const int16_t box = AddObject(4, QDRect{10, 10, 60, 110});
    Obj(box)->text = MakeText("Box", QDRect{20, 15, 40, 105});
    SymbolManager* m = LookupSymManager(Obj(box));

    m->SetBounds(Obj(box), QDRect{30, 50, 80, 150});
    EXPECT_TRUE(imgEqualRect(DestRectOf(box), QDRect{40, 55, 60, 145}));
    EXPECT_EQ(layout->recalculations, 0);

    m->SetBounds(Obj(box), QDRect{30, 50, 81, 150});
    EXPECT_TRUE(imgEqualRect(DestRectOf(box), QDRect{35, 55, 76, 145}));
    EXPECT_EQ(layout->recalculations, 1);

    // A symbol without text, or one whose shape has none, moves alone.
    const int16_t bare = AddObject(4, QDRect{0, 0, 10, 10});
    m->SetBounds(Obj(bare), QDRect{0, 0, 20, 20});
    EXPECT_EQ(layout->recalculations, 1);
    QDRect none{1, 1, 1, 1};
    GetDestRect(Obj(bare), none);
    EXPECT_TRUE(imgEqualRect(none, QDRect{0, 0, 0, 0}));
}

TEST_F(SymbolText, TheTextIsPlacedInItsArea) {
    OpenBitmap(300, 300);
    if (TextPending()) GTEST_SKIP() << "the toolkit's text is not built yet";
    SymbolManager* m = LookupSymManager(int16_t{4});
    // One line in a tall box: centred on the whole symbol.
    const int16_t box = AddObject(4, QDRect{0, 0, 200, 100});
    Obj(box)->text = MakeText("Hi", QDRect{});
    m->RecalculateText(Obj(box));
    QDRect placed = DestRectOf(box);
    const int16_t lineHeight = static_cast<int16_t>(placed.bottom - placed.top);
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(placed.top, (200 - lineHeight) / 2);
    // Left-justified, the rectangle is as wide as the line, from the area's
    // left.
    EXPECT_EQ(placed.left, 5);
    EXPECT_GE(placed.right, 15);
    EXPECT_LT(placed.right, 95);

    // A line taller than the area: the area's own height.
    const int16_t flat = AddObject(4, QDRect{0, 0, 16, 100});
    Obj(flat)->text = MakeText("Flat", QDRect{});
    m->RecalculateText(Obj(flat));
    placed = DestRectOf(flat);
    EXPECT_EQ(placed.top, 5);
    EXPECT_EQ(placed.bottom, 11);

    // More lines than the area holds: the lines that fit count, centred on
    // the symbol within the area.
    const int16_t small = AddObject(4, QDRect{0, 0, 50, 60});
    Obj(small)->text = MakeText("one two three four five six seven eight nine ten", QDRect{});
    m->RecalculateText(Obj(small));
    placed = DestRectOf(small);
    const QDRect smallArea = Area(small);
    EXPECT_EQ((placed.bottom - placed.top) % lineHeight, 0);
    EXPECT_GT(placed.bottom - placed.top, lineHeight);
    EXPECT_LE(placed.bottom - placed.top, smallArea.bottom - smallArea.top);
    EXPECT_GE(placed.top, smallArea.top);

    // Two lines in a box of room for more: two lines high, never above the
    // area's top.
    const int16_t two = AddObject(4, QDRect{0, 0, 200, 100});
    Obj(two)->text = MakeText("first\rsecond", QDRect{});
    m->RecalculateText(Obj(two));
    placed = DestRectOf(two);
    EXPECT_EQ(placed.bottom - placed.top, 2 * lineHeight);

    // An empty text takes the least width the widget gives a line, 10.
    const int16_t empty = AddObject(4, QDRect{0, 0, 60, 100});
    Obj(empty)->text = MakeText(std::string(1, '\0'), QDRect{});
    m->RecalculateText(Obj(empty));
    placed = DestRectOf(empty);
    EXPECT_EQ(placed.left, 5);
    EXPECT_EQ(placed.right, 15);

    // A caption's text lies on the whole caption, and without a port the
    // area is taken whole.
    imgSetPort(savedPort);
    const int16_t caption = AddObject(2, QDRect{10, 10, 30, 80});
    Obj(caption)->text = MakeText("Caption", QDRect{});
    LookupSymManager(Obj(caption))->RecalculateText(Obj(caption));
    EXPECT_TRUE(imgEqualRect(DestRectOf(caption), QDRect{10, 10, 30, 80}));
}

TEST_F(SymbolText, TheNumberBoxSitsBelowTheTopEdge) {
    // A port with no graf measures nothing: each character counts 10.
    OpenBitmap(200, 200);
    imgPortUCS* blind = new imgPortUCS;
    blind->IImgPortUCS(nullptr, 0, 0, 200, 200);
    imgSetPort(blind);
    const int16_t box = AddObject(4, QDRect{20, 20, 80, 120});
    Obj(box)->text = MakeText("Box", QDRect{}, 0, 12);
    SymbolManager* m = LookupSymManager(Obj(box));
    int16_t h = 0, w = 0;
    m->MeasureSymbolNumber(Obj(box), h, w);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(w, 20);
    QDRect r{};
    m->CalcSymbolNumberRect(Obj(box), r);
    // Centred on 70 with 2 more on each side; bottom at top + thickness + 22.
    EXPECT_TRUE(imgEqualRect(r, QDRect{23, 58, 43, 83})) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    blind->PreparePrinting();
    m->CalcSymbolNumberRect(Obj(box), r);
    EXPECT_EQ(r.left, 55);
    EXPECT_EQ(r.right, 86);
    imgSetPort(port);
    blind->Free();

    // Without a text record there is nothing to measure.
    const int16_t bare = AddObject(8, QDRect{20, 20, 80, 120});
    Obj(bare)->lineAttr = 3;
    m->CalcSymbolNumberRect(Obj(bare), r);
    EXPECT_EQ(r.bottom, 20 + 3 + 17) << "the diamond's least distance";
    EXPECT_EQ(r.top, r.bottom);

    if (TextPending()) GTEST_SKIP() << "the toolkit's text is not built yet";
    m->MeasureSymbolNumber(Obj(box), h, w);
    EXPECT_GT(w, 0);
    EXPECT_LT(w, 20);
    m->CalcSymbolNumberRect(Obj(box), r);
    EXPECT_EQ(r.bottom, 20 + 1 + std::max<int16_t>(h + 2, 11));
    EXPECT_EQ(r.bottom - r.top, h);
}

TEST_F(SymbolText, TheNumbersColourAndStyle) {
    const struct {
        int depth;
        uint8_t background, fillPattern;
        uint32_t fillColour;
        int32_t expected;
    } cases[] = {
        {24, 1, 12, kVLTBlue, kVLTBlack},   {1, 1, 12, kVLTBlue, kVLTWhite},  {1, 1, 12, kVLTYellow, kVLTBlack},
        {1, 2, 12, kVLTBlue, kVLTBlack},    {1, 1, 7, kVLTBlue, kVLTBlack},   {1, 1, 12, kVLTMagenta, kVLTWhite},
    };
    for (const auto& k : cases) {
        OpenBitmap(40, 40, k.depth);
        const int16_t box = AddObject(4, QDRect{0, 0, 30, 30});
        Obj(box)->textBackground = k.background;
        Obj(box)->fillPattern = k.fillPattern;
        Obj(box)->fillColor = k.fillColour;
        LookupSymManager(Obj(box))->SetUpForSymNum(Obj(box));
        UGrafText text{};
        ASSERT_TRUE(UGRAFGETATTRS(c, Graf(), 0, ugrafattr::Text, 15, &text));
        const tagUGrafColor want = MapVLTToUCSColor(k.expected);
        EXPECT_EQ(text.colour.r, want.r) << k.depth << " " << int(k.background) << " " << k.fillColour;
        EXPECT_EQ(text.colour.b, want.b) << k.depth << " " << int(k.background) << " " << k.fillColour;
        EXPECT_EQ(port->GetFontDesc().style & 4, 0u);
        // A symbol with a notecard underlines its number.
        Obj(box)->noteRect = QDRect{0, 0, 0, 1};
        LookupSymManager(Obj(box))->SetUpForSymNum(Obj(box));
        EXPECT_EQ(port->GetFontDesc().style & 4, 4u);
        Chart()->objects->DeleteObject(box);
    }
}

TEST_F(SymbolText, WhatADrawnTextAsksOfTheLayout) {
    OpenBitmap(300, 200);
    RecordingLayout* layout = Record();
    const int16_t box = AddObject(4, QDRect{20, 20, 100, 220});
    Obj(box)->text = MakeText("Hello", QDRect{40, 30, 60, 210}, -1);
    SymbolManager* m = LookupSymManager(Obj(box));
    m->DrawText(Obj(box));
    ASSERT_EQ(layout->draws, 1);
    EXPECT_EQ(layout->text, "Hello");
    EXPECT_EQ(layout->last.layoutFlags, kTextLayoutRight);
    EXPECT_EQ(layout->styleCount, 1);
    EXPECT_EQ(layout->firstStyle.size, 10);
    EXPECT_EQ(layout->firstStyle.end, 6) << "the last run ends past the text";
    // Top and bottom from the text's layout, left and right from the area.
    EXPECT_TRUE(imgEqualRect(layout->last.rect, QDRect{40, 25, 60, 215}));

    VVarText(Obj(box)->text).GetMTERec(1)->justification = 1;
    m->DrawText(Obj(box));
    EXPECT_EQ(layout->last.layoutFlags, kTextLayoutCentred);

    // The text being edited is the editor's to draw.
    gEditingObject = box;
    m->DrawText(Obj(box));
    EXPECT_EQ(layout->draws, 2);
    gEditingObject = 0;

    // An empty text draws nothing, not even its background.
    const int16_t empty = AddObject(4, QDRect{120, 20, 180, 120});
    Obj(empty)->textBackground = 2;
    Obj(empty)->text = MakeText(std::string(1, '\0'), QDRect{130, 25, 170, 115});
    PaintSurface(kVLTBlack);
    m->DrawText(Obj(empty));
    EXPECT_EQ(layout->draws, 2);
    EXPECT_EQ(Capture().at(60, 150), kBlackPixel);
    // A text with a white background is drawn on its erased rectangle.
    VVarText(Obj(empty)->text).SetSymbolText("X", 1);
    m->DrawText(Obj(empty));
    EXPECT_EQ(layout->draws, 3);
    const PixelImage image = Capture();
    EXPECT_EQ(image.at(60, 150), kWhitePixel);
    EXPECT_EQ(image.at(60, 120), kBlackPixel) << "outside the text's rectangle";
}

TEST_F(SymbolText, WithoutColourTextOnADarkSolidFillIsWhite) {
    OpenBitmap(200, 100, 1);
    RecordingLayout* layout = Record();
    const int16_t box = AddObject(4, QDRect{10, 10, 60, 110});
    Obj(box)->fillPattern = 12;
    Obj(box)->fillColor = kVLTBlue;
    Obj(box)->text = MakeText("On blue", QDRect{20, 15, 40, 105});
    tyScrpSTElement red{};
    red.color = QDRGBColor{0xFFFF, 0, 0};
    VVarText(Obj(box)->text).SetOneStyle(1, &red, 1, 0x80);
    auto drawnColour = [&] {
        LookupSymManager(Obj(box))->DrawText(Obj(box));
        const tagUGrafColor c = layout->firstStyle.colour;
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    };
    auto rgbOf = [](int32_t colour) {
        const tagUGrafColor c = MapVLTToUCSColor(colour);
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    };
    EXPECT_EQ(drawnColour(), rgbOf(kVLTWhite));
    Obj(box)->fillColor = kVLTYellow;
    EXPECT_EQ(drawnColour(), rgbOf(kVLTBlack));
    // A caption keeps its own colours.
    Obj(box)->shape = 2;
    EXPECT_EQ(drawnColour(), 0xFF0000u);
    // So does a symbol on a colour device.
    OpenBitmap(200, 100);
    Obj(box)->shape = 4;
    EXPECT_EQ(drawnColour(), 0xFF0000u);
}

// A text wrapped over two lines in an area with room for two and a half:
// both lines are measured, so the text's rectangle is two lines high, and
// both are drawn, each with the same characters the widget measured.
TEST_F(SymbolText, EveryWrappedLineIsMeasuredAndDrawn) {
    OpenBitmap(300, 100);
    if (TextPending()) GTEST_SKIP() << "the toolkit's text is not built yet";
    PaintSurface(kVLTWhite);
    SymbolManager* m = LookupSymManager(int16_t{4});
    const char* words = "\xC9tape 1 \x96 Gr\xF6\xDF" "e 0 \x80";
    const int16_t probe = AddObject(4, QDRect{0, 0, 200, 300});
    Obj(probe)->text = MakeText(words, QDRect{});
    m->RecalculateText(Obj(probe));
    const QDRect one = DestRectOf(probe);
    const int16_t h = int16_t(one.bottom - one.top), wide = int16_t(one.right - one.left);
    ASSERT_GT(h, 0);
    ASSERT_GT(wide, 20);

    const int16_t areaTop = 10, areaHeight = int16_t(2 * h + h / 2);
    const QDRect bounds{int16_t(areaTop - 5), 20, int16_t(areaTop + areaHeight + 5), int16_t(20 + 10 + wide * 2 / 3)};
    const int16_t box = AddObject(4, bounds);
    Obj(box)->text = MakeText(words, QDRect{});
    m->RecalculateText(Obj(box));
    const QDRect placed = DestRectOf(box);
    EXPECT_EQ(placed.bottom - placed.top, 2 * h);

    m->DrawText(Obj(box));
    const PixelImage picture = Capture();
    auto inkBetween = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x) ink += picture.at(x, y) != PixelOf(kVLTWhite);
        return ink;
    };
    EXPECT_GT(inkBetween(placed.top, placed.top + h), 0);
    EXPECT_GT(inkBetween(placed.top + h, placed.top + 2 * h), 0) << "the second line is not drawn";
}

// Symbols with text in each justification and shown numbers, drawn by the
// text widget in the fixed test fonts (shapes that need no regions,
// so that the picture holds on a printer page).
TEST_F(SymbolText, GoldenTextAndNumbers) {
    OpenBitmap(360, 160);
    if (TextPending()) GTEST_SKIP() << "the toolkit's text is not built yet";
    ShowNumbers(true);
    const struct {
        int16_t shape;
        QDRect bounds;
        const char* text;
        int16_t justification;
        int32_t number;
        uint8_t background;
    } symbols[] = {
        {4, {10, 10, 70, 120}, "Process the order", 1, 12, 1},
        {8, {10, 130, 80, 250}, "Paid?", 1, 3, 2},
        {7, {10, 260, 80, 350}, "Invoice\rand receipt", -1, 140, 1},
        {2, {100, 10, 150, 170}, "A caption, left justified, wrapped to its width", 0, -1, 1},
        {13, {95, 190, 150, 350}, "Orders", 0, 7, 1},
    };
    for (const auto& s : symbols) {
        const int16_t object = AddObject(s.shape, s.bounds);
        Obj(object)->numbered = s.number >= 0 ? 1 : 0;
        Obj(object)->textBackground = s.background;
        Obj(object)->text = MakeText(s.text, QDRect{}, s.justification, s.number);
        SymbolManager* m = LookupSymManager(Obj(object));
        m->RecalculateText(Obj(object));
        m->Draw(Obj(object), false);
    }
    EXPECT_MATCHES_GOLDEN("symbol-text", Capture());
}

}  // namespace
