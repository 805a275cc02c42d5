#include "editor/SelectionCensus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/LineAttributes.h"
#include "document/ShapePredicates.h"
#include "platform/toolkit/TestSeams.h"
#include "text/StylePredicates.h"
#include "tests/editor/ChartRecords.h"
#include "tests/support/ProgramHome.h"

using namespace chart;

namespace {

class Census : public ::testing::Test {
public:
    void SelectLine(const tyConnectSpec& s) { Con(root, s.connection)->selected = 1; }

protected:
    void SetUp() override {
        ASSERT_TRUE(home_.ok());
        root = new TDocRoot;
        root->IDocRoot(nullptr);
        ASSERT_TRUE(root->IUsingDefaults());
    }
    void TearDown() override { root->Free(); }

    const tyCensusStruct& Take() {
        root->UpdateSelection(kChart);
        return Dwg(root)->census;
    }
    TDocRoot* root = nullptr;
    ProgramHome home_;
};

struct Expect {
    int16_t lines, texts, palLines, symbols;
    // For each bit: 'a' absent, 'u' uniform, 'm' mixed; unlisted bits are not checked.
    std::vector<std::pair<uint16_t, char>> graphic, text;
};

char StateChar(CensusState s) { return s == CensusState::Absent ? 'a' : s == CensusState::Uniform ? 'u' : 'm'; }

struct CensusCase {
    const char* name;
    std::function<void(Census&, TDocRoot*)> build;
    Expect expect;
};

ObjectSpec Symbol(bool selected, const char* text = nullptr, RunSpec run = {}) {
    ObjectSpec s;
    s.selected = selected;
    s.text = text;
    s.run = run;
    return s;
}

TEST_F(Census, CountsAndAgreementOfTheSelection) {
    const RunSpec arial{3, 12, 0, {0, 0, 0}, 0};
    const RunSpec times{4, 12, 1, {0, 0, 0}, 0};
    const CensusCase cases[] = {
        {"nothing selected",
         [](Census&, TDocRoot* r) { AddObject(r, Symbol(false, "a")); },
         {0, 0, 0, 0, {{kCensusPenPat, 'a'}, {kCensusNotecard, 'a'}, {kCensusLinePath, 'a'}}, {{kCensusFont, 'a'}}}},
        {"a palette line and a symbol, one pen colour",
         [](Census&, TDocRoot* r) {
             AddPaletteLine(r, QDPoint{100, 100}, QDPoint{100, 200}, true);
             AddObject(r, Symbol(true, "a"));
         },
         {0, 1, 1, 2,
          {{kCensusPenColor, 'u'}, {kCensusFillPat, 'u'}, {kCensusFillColor, 'u'}, {kCensusNotecard, 'm'},
           {kCensusArrow, 'u'}, {kCensusDashed, 'u'}, {kCensusLinePath, 'a'}},
          {{kCensusFont, 'u'}, {kCensusJust, 'u'}}}},
        {"a palette line and a symbol, two pen colours",
         [](Census&, TDocRoot* r) {
             AddPaletteLine(r, QDPoint{100, 100}, QDPoint{100, 200}, true);
             ObjectSpec s = Symbol(true);
             s.penColor = 3;
             AddObject(r, s);
         },
         {0, 1, 1, 2, {{kCensusPenColor, 'm'}, {kCensusFillColor, 'u'}}, {{kCensusFont, 'a'}}}},
        {"a picture alone",
         [](Census&, TDocRoot* r) {
             ObjectSpec s = Symbol(true);
             s.shape = 20;
             AddObject(r, s);
         },
         {0, 0, 0, 1, {{kCensusPenPat, 'a'}, {kCensusNotecard, 'a'}, {kCensusFillPat, 'a'}}, {{kCensusFont, 'a'}}}},
        {"connections only",
         [](Census& t, TDocRoot* r) {
             const int16_t a = AddObject(r, Symbol(false)), b = AddObject(r, Symbol(false));
             const int16_t c = AddObject(r, Symbol(false));
             t.SelectLine(AddLine(r, a, b, {{50, 40}, {100, 40}}, 3));
             t.SelectLine(AddLine(r, b, c, {{50, 40}, {200, 40}}, 3));
             AddLine(r, a, c, {{50, 40}, {300, 40}}, 5);  // not selected
         },
         {2, 0, 0, 0,
          {{kCensusLinePath, 'u'}, {kCensusPenPat, 'u'}, {kCensusArrow, 'u'}, {kCensusBoundText, 'u'},
           {kCensusDashed, 'a'}, {kCensusCurved, 'a'}, {kCensusFillPat, 'a'}, {kCensusNotecard, 'a'}},
          {{kCensusFont, 'a'}}}},
        {"connections of two paths",
         [](Census& t, TDocRoot* r) {
             const int16_t a = AddObject(r, Symbol(false)), b = AddObject(r, Symbol(false));
             t.SelectLine(AddLine(r, a, b, {{50, 40}, {100, 40}}, 3));
             t.SelectLine(AddLine(r, b, a, {{50, 40}, {200, 40}}, 4));
         },
         {2, 0, 0, 0, {{kCensusLinePath, 'm'}, {kCensusPenColor, 'u'}}, {}}},
        {"two fonts",
         [arial, times](Census&, TDocRoot* r) {
             AddObject(r, Symbol(true, "one", arial));
             AddObject(r, Symbol(true, "two", times));
         },
         {0, 2, 0, 2, {}, {{kCensusFont, 'm'}, {kCensusSize, 'u'}, {kCensusPlain, 'm'}, {kCensusBold, 'm'}}}},
        {"one font",
         [arial](Census&, TDocRoot* r) {
             AddObject(r, Symbol(true, "one", arial));
             AddObject(r, Symbol(true, "two", arial));
         },
         {0, 2, 0, 2, {}, {{kCensusFont, 'u'}, {kCensusPlain, 'u'}, {kCensusTextBack, 'u'}}}},
    };
    for (const auto& k : cases) {
        root->Free();
        root = new TDocRoot;
        root->IDocRoot(nullptr);
        ASSERT_TRUE(root->IUsingDefaults());
        k.build(*this, root);
        const tyCensusStruct& c = Take();
        EXPECT_EQ(c.linesSelected, k.expect.lines) << k.name;
        EXPECT_EQ(c.textSymbolsSelected, k.expect.texts) << k.name;
        EXPECT_EQ(c.paletteLinesSelected, k.expect.palLines) << k.name;
        EXPECT_EQ(c.symbolsSelected, k.expect.symbols) << k.name;
        EXPECT_EQ(c.drawing, Dwg(root)) << k.name;
        for (auto [bit, state] : k.expect.graphic)
            EXPECT_EQ(StateChar(GraphicState(c, bit)), state) << k.name << " graphic bit " << bit;
        for (auto [bit, state] : k.expect.text)
            EXPECT_EQ(StateChar(TextState(c, bit)), state) << k.name << " text bit " << bit;
    }
}

TEST_F(Census, ValuesOfUniformAttributes) {
    RunSpec run{5, 14, 0x01 | 0x04, {0xFFFF, 0, 0}, -1};
    ObjectSpec s = Symbol(true, "text", run);
    s.fillPattern = 7;
    s.lineAttr = 0x40 | 2;  // a hairline
    AddObject(root, s);
    AddObject(root, s);
    const tyCensusStruct& c = Take();
    EXPECT_EQ(c.font, 5);
    EXPECT_EQ(c.size, 14);
    EXPECT_TRUE(c.bold);
    EXPECT_TRUE(c.underline);
    EXPECT_FALSE(c.italic);
    EXPECT_FALSE(c.plain);
    EXPECT_EQ(c.justification, -1);
    EXPECT_EQ(c.textColor.red, 0xFFFF);
    EXPECT_EQ(c.fillPattern, 7);
    EXPECT_EQ(c.thickness, 64);
    EXPECT_EQ(GraphicState(c, kCensusNotecard), CensusState::Mixed);  // two candidates
}

TEST_F(Census, NotecardStateOfOneSymbol) {
    const struct {
        const char* name;
        QDRect note;
        uint8_t state;
    } cases[] = {{"without notecard", {0, 0, 0, 0}, kNotecardNone}, {"with notecard", {10, 10, 200, 300}, kNotecardClosed}};
    for (const auto& k : cases) {
        ObjectSpec s = Symbol(true);
        s.noteRect = k.note;
        const int16_t i = AddObject(root, s);
        const tyCensusStruct& c = Take();
        EXPECT_EQ(GraphicState(c, kCensusNotecard), CensusState::Uniform) << k.name;
        EXPECT_EQ(c.notecardState, k.state) << k.name;
        Obj(root, i)->selected = 0;
    }
}

TEST_F(Census, TakenTwiceItAgreesAndLeavesEveryEndMarkClear) {
    const int16_t a = AddObject(root, Symbol(true, "a")), b = AddObject(root, Symbol(false));
    SelectLine(AddLine(root, a, b, {{50, 40}, {100, 40}}));
    SelectLine(AddLine(root, b, a, {{50, 40}, {100, 90}, {150, 90}}));
    const tyCensusStruct first = Take();
    const tyCensusStruct second = Take();
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(second.linesSelected, 2);
    TShortArray* ends = Dwg(root)->ends;
    for (int16_t i = ends->GetLowBound(); i < ends->GetHighBound(); ++i) {
        if (!ends->IsItemInUse(ends->GetShortPtr(i))) continue;
        EXPECT_EQ(ends->GetShortPtr(i)->drawToggle, 0) << i;
    }
}

TEST_F(Census, EndsThatDisagreeOnTheBoundTextStyleMixItAndBeepAfterTheFirstLine) {
    const int16_t a = AddObject(root, Symbol(false)), b = AddObject(root, Symbol(false));
    const tyConnectSpec first = AddLine(root, a, b, {{50, 40}, {100, 40}});
    const tyConnectSpec second = AddLine(root, a, b, {{50, 40}, {100, 60}});
    SelectLine(first);
    SelectLine(second);
    End(root, second.toEnd)->bindStyle = 0;  // the second line's ends disagree
    const int beeps = toolkit::testing::beepCount();
    const tyCensusStruct& c = Take();
    EXPECT_EQ(GraphicState(c, kCensusBoundText), CensusState::Mixed);
    EXPECT_GT(toolkit::testing::beepCount(), beeps);

    // Disagreeing ends on the first line examined: mixed, no beep.
    Con(root, first.connection)->selected = 0;
    const int before = toolkit::testing::beepCount();
    EXPECT_EQ(GraphicState(Take(), kCensusBoundText), CensusState::Mixed);
    EXPECT_EQ(toolkit::testing::beepCount(), before);
}

TEST_F(Census, WithoutADrawingItKeepsWhatItHad) {
    tyCensusStruct c{};
    c.linesSelected = 7;
    EXPECT_FALSE(TakeCensus(&c, nullptr));
    EXPECT_EQ(c.linesSelected, 7);
    EXPECT_FALSE(TakeCensus(nullptr, Dwg(root)));
    // A census that counted a drawing counts it again when none is given.
    AddObject(root, Symbol(true));
    tyCensusStruct mine{};
    ASSERT_TRUE(TakeCensus(&mine, Dwg(root)));
    mine.symbolsSelected = 0;
    ASSERT_TRUE(TakeCensus(&mine, nullptr));
    EXPECT_EQ(mine.symbolsSelected, 1);
}

TEST(StylePredicates, EachAnswersItsBit) {
    const struct { uint16_t (*f)(uint16_t); uint16_t bit; } cases[] = {
        {IsBoldText, 0x01}, {IsItalicText, 0x02}, {IsUnderlineText, 0x04}, {IsOutlineText, 0x08},
        {IsShadowText, 0x10}, {IsCondenseText, 0x20}, {IsExtendText, 0x40}};
    for (const auto& k : cases) {
        EXPECT_EQ(k.f(k.bit), k.bit);
        EXPECT_EQ(k.f(static_cast<uint16_t>(0x7F & ~k.bit)), 0);
        EXPECT_EQ(IsPlainText(k.bit), 0);
    }
    EXPECT_EQ(IsPlainText(0), 1);
    EXPECT_EQ(IsPlainText(0x80), 1);  // no style bit
}

TEST(LineThickness, HairlineReadsSixtyFour) {
    EXPECT_EQ(GetLineThickness(0x40 | 3), 64);
    EXPECT_EQ(GetLineThickness(0x20 | 3), 3);
    EXPECT_EQ(GetLineThickness(0), 0);
}

TEST(NotecardShapes, OnlyTextBearingSymbolsHaveThem) {
    for (int16_t shape : {2, 3, 19, 20, 101, 124}) EXPECT_FALSE(ShapeCanHaveNotecard(shape)) << shape;
    for (int16_t shape : {0, 4, 8, 17, 21, 45, 100, 125}) EXPECT_TRUE(ShapeCanHaveNotecard(shape)) << shape;
}

}  // namespace
