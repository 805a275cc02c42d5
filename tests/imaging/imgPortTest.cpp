// The drawing port's own behaviour and the img functions: what each function
// asks of the current port, justified text, pattern numbering, regions while
// printing, and relative pen moves.

#include "imaging/imgPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/imaging/RectPrinting.h"

namespace {

// A port that writes down what it is asked.
class RecordingPort : public imgPort {
public:
    std::vector<std::string> calls;
    int16_t textWidth = 31;
    imgFontMetrics metrics{10, 3};

    void Note(const std::string& s) { calls.push_back(s); }
    static std::string Pt(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

    int16_t GetTextWidth(const char* text, int16_t first, int16_t count) override {
        Note("width " + std::string(text + first, static_cast<size_t>(count)));
        return textWidth;
    }
    void GetFontMetrics(imgFontMetrics& m) override { m = metrics; }
    void _MoveTo(int16_t h, int16_t v) override {
        Note("moveto " + Pt(h, v));
        imgPort::_MoveTo(h, v);
    }
    void _Move(int16_t dh, int16_t dv) override {
        Note("move " + Pt(dh, dv));
        imgPort::_Move(dh, dv);
    }
    void _LineTo(int16_t h, int16_t v) override {
        Note("lineto " + Pt(h, v));
        imgPort::_LineTo(h, v);
    }
    void _Text(int16_t count, const char* text, int32_t extra) override {
        QDPoint pen;
        GetPenPt(pen);
        Note("text " + std::string(text, static_cast<size_t>(count)) + " at " + Pt(pen.h, pen.v) +
             (extra ? " extra" : ""));
    }
    void _Rect(imgGrafVerb verb, const QDRect&, int32_t extra) override {
        Note("rect " + std::to_string(verb) + " " + std::to_string(extra));
    }
    void _RoundRect(imgGrafVerb verb, const QDRect&, int16_t ow, int16_t oh, int32_t) override {
        Note("roundrect " + std::to_string(verb) + " " + Pt(ow, oh));
    }
    void _Oval(imgGrafVerb verb, const QDRect&, int32_t) override { Note("oval " + std::to_string(verb)); }
    void _Poly(imgGrafVerb verb, imgPolygon p, int32_t) override {
        Note("poly " + std::to_string(verb) + " " + std::to_string(p));
    }
    void SetForePattern(int16_t type) override { Note("pattern " + std::to_string(type)); }
    void SetUpForCombineOp(int16_t penType, int16_t penWidth, int32_t penColour, int16_t fillType,
                           int32_t fillColour) override {
        Note("combine " + std::to_string(penType) + " " + std::to_string(penWidth) + " " + std::to_string(penColour) +
             " " + std::to_string(fillType) + " " + std::to_string(fillColour));
    }
    void SetLineWidth(int16_t w) override {
        Note("linewidth " + std::to_string(w));
        imgPort::SetLineWidth(w);
    }
    void SetForeGray(int16_t g) override { Note("foregray " + std::to_string(g)); }
    void SetBackGray(int16_t g) override { Note("backgray " + std::to_string(g)); }
    void SetPenMode(int16_t m) override { Note("penmode " + std::to_string(m)); }
    void SetFontNum(int32_t n) override { Note("fontnum " + std::to_string(n)); }
    void SetFontSize(int16_t s) override { Note("fontsize " + std::to_string(s)); }
    void SetFontStyle(int32_t s) override { Note("fontstyle " + std::to_string(s)); }

protected:
    ~RecordingPort() override = default;
};

class PortFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        saved = imgGetPort();
        port = new RecordingPort;
        port->IImgPort(0, 0, 100, 100);
        imgSetPort(port);
    }
    void TearDown() override {
        imgSetPort(saved);
        port->Free();
    }
    std::vector<std::string> Take() { return std::exchange(port->calls, {}); }

    using Calls = std::vector<std::string>;
    RecordingPort* port = nullptr;
    imgPort* saved = nullptr;
};

TEST_F(PortFunctions, TextOfNoCharactersCallsNothing) {
    imgDrawText("abc", 1, 0);
    const uint8_t empty[] = {0, 'x'};
    imgDrawString(empty);
    imgDrawTextJust("abc", 0, 0, kImgJustRight);
    const uint8_t emptyJust[] = {0};
    imgDrawStringJust(emptyJust, kImgJustCenter);
    EXPECT_EQ(Take(), Calls{});

    imgMoveTo(0, 0);
    Take();
    imgDrawText("abcdef", 2, 3);
    const uint8_t hello[] = {5, 'h', 'e', 'l', 'l', 'o'};
    imgDrawString(hello);
    EXPECT_EQ(Take(), (Calls{"text cde at 0,0", "text hello at 0,0"}));
}

TEST_F(PortFunctions, JustifiedTextMovesByTheMeasuredWidth) {
    const struct {
        int16_t just;
        Calls calls;
    } cases[] = {
        {kImgJustLeft, {"text bcd at 50,20"}},  // never measured
        {kImgJustRight, {"width bcd", "move -31,0", "moveto 19,20", "text bcd at 19,20"}},
        {kImgJustCenter, {"width bcd", "move -15,0", "moveto 35,20", "text bcd at 35,20"}},
        {3, {"width bcd", "text bcd at 50,20"}},  // measured, not moved
    };
    for (const auto& c : cases) {
        imgMoveTo(50, 20);
        Take();
        imgDrawTextJust("abcd", 1, 3, c.just);
        EXPECT_EQ(Take(), c.calls) << "justification " << c.just;
    }
    port->textWidth = -7;  // the centre shift is arithmetic
    imgMoveTo(50, 20);
    Take();
    imgDrawTextJust("abcd", 1, 3, kImgJustCenter);
    EXPECT_EQ(Take(), (Calls{"width bcd", "move 4,0", "moveto 54,20", "text bcd at 54,20"}));

    const uint8_t s[] = {3, 'x', 'y', 'z'};
    imgMoveTo(50, 20);
    Take();
    imgDrawStringJust(s, kImgJustLeft);
    EXPECT_EQ(Take(), (Calls{"text xyz at 50,20"}));
}

TEST_F(PortFunctions, TextInABlock) {
    const QDRect r{20, 10, 60, 110};  // top 20, left 10, bottom 60, right 110
    const struct {
        int16_t just, vjust;
        std::string at;
    } cases[] = {
        {kImgJustLeft, 0, "10,30"},      // top + ascent
        {kImgJustLeft, -1, "10,57"},     // bottom - descent
        {kImgJustLeft, 7, "10,30"},
        {kImgJustLeft, 2, "10,43"},      // 20 + (40 - 13) / 2 + 10
        {kImgJustRight, 0, "79,30"},     // 110 - 31
        {kImgJustCenter, -1, "45,57"},   // 60 - 15
    };
    for (const auto& c : cases) {
        imgDrawTextBlock("word", 0, 4, r, c.just, c.vjust);
        const Calls calls = Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "text word at " + c.at) << c.just << " " << c.vjust;
    }
}

TEST_F(PortFunctions, ShapeFunctionsPassTheirVerbs) {
    const QDRect r{0, 0, 10, 10};
    imgFrameRect(r);
    imgPaintRect(r);
    imgEraseRect(r);
    imgInvertRect(r);
    imgFrameRoundRect(r, 4, 6);
    imgPaintRoundRect(r, 4, 6);
    imgEraseRoundRect(r, 4, 6);
    imgInvertRoundRect(r, 4, 6);
    imgFrameOval(r);
    imgPaintOval(r);
    imgEraseOval(r);
    imgInvertOval(r);
    imgFramePoly(77);
    imgPaintPoly(77);
    imgErasePoly(77);
    imgInvertPoly(77);
    EXPECT_EQ(Take(), (Calls{"rect 16 0", "rect 48 0", "rect 2 0", "rect 4 0", "roundrect 16 4,6", "roundrect 48 4,6",
                             "roundrect 2 4,6", "roundrect 4 4,6", "oval 16", "oval 48", "oval 2", "oval 4", "poly 16 77",
                             "poly 48 77", "poly 2 77", "poly 4 77"}));
}

TEST_F(PortFunctions, DocumentPatternNumbersBecomePatternTypes) {
    imgSetForePat(1);
    imgSetForePat(36);
    imgSetUpForCombineOp(12, 3, 5, 1, 2);
    EXPECT_EQ(Take(), (Calls{"pattern 0", "pattern 35", "combine 11 3 5 0 2"}));
}

TEST_F(PortFunctions, DefaultsGoThroughTheVirtualSetters) {
    imgPenDefaults();
    imgTextDefaults();
    EXPECT_EQ(Take(), (Calls{"linewidth 1", "foregray 0", "backgray 100", "penmode 1", "fontnum 3", "fontsize 10",
                             "fontstyle 0"}));
}

TEST_F(PortFunctions, RegionsAreRefusedWhilePrinting) {
    EXPECT_EQ(imgHasRegions(), 0);
    EXPECT_EQ(port->Focus(1), 1);
    EXPECT_EQ(imgHasRegions(), 1);
    port->PreparePrinting();
    EXPECT_EQ(imgHasRegions(), 0);
    imgSetHasRegions(1);
    EXPECT_EQ(imgHasRegions(), 0);
    port->FinishPrinting();
    EXPECT_EQ(imgHasRegions(), 1);
    imgSetHasRegions(0);
    EXPECT_EQ(imgHasRegions(), 0);
}

TEST_F(PortFunctions, RelativeMovesStartFromThePenAsGiven) {
    imgMoveTo(10, 20);
    imgLine(5, -3);
    QDPoint pen;
    port->GetPenPt(pen);
    EXPECT_EQ(pen.h, 15);
    EXPECT_EQ(pen.v, 17);
    port->_Move(-15, 3);
    port->GetPenPt(pen);
    EXPECT_EQ(pen.h, 0);
    EXPECT_EQ(pen.v, 20);
    EXPECT_EQ(Take(), (Calls{"moveto 10,20", "lineto 15,17", "move -15,3", "moveto 0,20"}));
}

TEST_F(PortFunctions, SetPortNeitherFocusesNorChecks) {
    auto* other = new RecordingPort;
    other->IImgPort(0, 0, 10, 10);
    imgSetPort(other);
    EXPECT_EQ(imgGetPort(), other);
    EXPECT_TRUE(other->calls.empty());
    EXPECT_EQ(other->HasRegions(), 0);  // not focused
    imgSetPort(port);
    other->Free();
}

TEST(PortFunctionsWithoutPort, DoNothingAndAnswerZero) {
    imgPort* saved = imgGetPort();
    imgSetPort(nullptr);
    const QDRect r{0, 0, 10, 10};
    imgMoveTo(1, 1);
    imgLineTo(2, 2);
    imgPaintRect(r);
    imgDrawText("abc", 0, 3);
    imgSetForePat(5);
    EXPECT_EQ(imgGetTextWidth("abc", 0, 3), 0);
    EXPECT_EQ(imgClosePolygon(), 0u);
    EXPECT_EQ(imgHasRegions(), 0);
    EXPECT_EQ(imgClipToRect(r), 0);
    imgSetPort(saved);
}

TEST(ExtendRect, TheFirstPointStartsAndLaterPointsGrowIt) {
    QDRect r{99, 99, 99, 99};
    imgExtendRect(r, 10, 20, true);
    EXPECT_EQ(r, (QDRect{10, 20, 10, 20}));
    imgExtendRect(r, 5, 30, false);
    EXPECT_EQ(r, (QDRect{5, 20, 10, 30}));
    imgExtendRect(r, 15, 1, false);
    EXPECT_EQ(r, (QDRect{5, 1, 15, 30}));
    imgExtendRect(r, 7, 8, false);  // inside: unchanged
    EXPECT_EQ(r, (QDRect{5, 1, 15, 30}));
}

}  // namespace
