// A symbol's styled-text record and the text widget: records to widgets and
// back, the runs a widget range gives, text inserted with runs, the limits of
// what a record holds, where a text rectangle is placed in its symbol, the
// first line's break kept through a restyle, and a sheet of symbols drawn
// with styled text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/ShapePredicates.h"
#include "imaging/TextAttributes.h"
#include "platform/toolkit/Memory.h"
#include "tests/editor/SymbolFixture.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/SeamFiles.h"
#include "text/StyleRunConversion.h"
#include "text/SymbolTextPlacement.h"
#include "text/TextStyleApply.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

namespace {

// Colours the toolkit's 8-bit components carry exactly.
constexpr QDRGBColor kRed{0xFF00, 0, 0}, kBlue{0, 0, 0xFF00};

struct StyleRun {
    int32_t start;
    const char* face;
    uint8_t style;
    int16_t size;
    QDRGBColor colour;
};

class SymbolTextExchange : public SymbolTest {
protected:
    void SetUp() override {
        if (fakeFonts) setenv("VELTRANE_FAKE_FONTS", "1", 1);
        SymbolTest::SetUp();
        fonts = std::make_unique<TestFontManager>(
            std::vector<std::string>{"Arial", "Times New Roman", "Courier New"});
        mapper = root->fontMapper;
    }
    void TearDown() override {
        for (UId w : worlds) UTWDESTROY(c, w, 0);
        for (VMemDesc* h : handles) VMemFreeHandle(h);
        fonts.reset();
        SymbolTest::TearDown();
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    int16_t FontNumber(const char* face) { return int16_t(FontManager::FMGetFontNumber(mapper, face)); }

    tyScrpSTElement Element(const StyleRun& r) {
        tyScrpSTElement e{};
        e.start = r.start;
        e.font = FontNumber(r.face);
        e.face = r.style;
        e.size = r.size;
        e.color = r.colour;
        return e;
    }

    // A record of the text in the runs, justified as given.
    VMemDesc* Record(const std::string& text, const std::vector<StyleRun>& runs, int16_t justification = 0) {
        VMemDesc* handle = VMemAllocHandle(VVarText::kHeadSize);
        VVarText t(handle);
        t.SetSymbolText(text.data(), int32_t(text.size()));
        std::vector<uint8_t> section(2 + runs.size() * sizeof(tyScrpSTElement));
        const auto count = int16_t(runs.size());
        std::memcpy(section.data(), &count, 2);
        for (size_t i = 0; i < runs.size(); ++i) {
            const tyScrpSTElement e = Element(runs[i]);
            std::memcpy(section.data() + 2 + i * sizeof e, &e, sizeof e);
        }
        t.SetSymbolStyleHandle(section.data(), count);
        newShortMTERec layout{QDRect{}, justification, 0, 0};
        t.SetMTERec(&layout, 1, 7);
        return handle;
    }

    UId World(int16_t object) {
        const UId w = BuildTWFromVarTextHandle(mapper, Obj(object), Obj(object)->text, Graf(), 0);
        EXPECT_NE(w, 0u);
        worlds.push_back(w);
        return w;
    }

    // A world on no symbol, for the routines that work on a widget alone.
    UId EmptyWorld(URect view = URect{0, 0, 400, 200}) {
        TWCreateInfo info{};
        info.view = view;
        const UId w = UTWNEW(c, 0, Graf(), &info, 0, 0);
        EXPECT_NE(w, 0u);
        worlds.push_back(w);
        return w;
    }

    VMemDesc* FromWorld(int16_t object, UId w, bool* resized = nullptr, int32_t* size = nullptr) {
        bool r = false;
        int32_t s = 0;
        QDRect bounds{};
        VMemDesc* made = BuildVarTextHandleFromTW(mapper, Obj(object)->text, w, Graf(), &s, Obj(object), &r, &bounds);
        if (made) handles.push_back(made);
        if (resized) *resized = r;
        if (size) *size = s;
        return made;
    }

    static std::string TextOf(VMemDesc* h) {
        VVarText t(h);
        int32_t n = 0;
        const uint8_t* p = t.GetSymbolText(&n);
        return std::string(reinterpret_cast<const char*>(p), size_t(n));
    }
    static std::vector<tyScrpSTElement> RunsOf(VMemDesc* h) {
        VVarText t(h);
        int32_t n = 0;
        const uint8_t* p = t.GetSymbolStyleHandle(&n);
        int16_t count = 0;
        if (n >= 2) std::memcpy(&count, p, 2);
        std::vector<tyScrpSTElement> out(size_t(std::max<int16_t>(count, 0)));
        if (count > 0) std::memcpy(out.data(), p + 2, out.size() * sizeof(tyScrpSTElement));
        return out;
    }
    static std::vector<tyScrpSTElement> RunsOfBlock(UId block) {
        const auto* p = static_cast<const uint8_t*>(UMEMLOCK(gClient, block));
        int16_t count = 0;
        std::memcpy(&count, p, 2);
        std::vector<tyScrpSTElement> out(static_cast<size_t>(count));
        std::memcpy(out.data(), p + 2, out.size() * sizeof(tyScrpSTElement));
        UMEMUNLOCK(gClient, block);
        return out;
    }
    int32_t Length(UId w) {
        return int32_t(UTWSEND(c, w, Graf(), twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
    }

    // Inserts text in the runs (given as a section block) into the world.
    bool Insert(UId w, const std::string& text, UId runs, bool withRuns = true) {
        const UId block = UMEMALLOC(c, 0, uint32_t(text.size()));
        std::memcpy(UMEMLOCK(c, block), text.data(), text.size());
        UMEMUNLOCK(c, block);
        const bool ok = InsertTWTextAndStyles(mapper, w, Graf(), block, int32_t(text.size()), runs, withRuns);
        UMEMFREE(c, block);
        return ok;
    }
    // A run section block: count word as given, then the runs.
    UId RunBlock(const std::vector<StyleRun>& runs, int16_t count) {
        const uint32_t size = uint32_t(2 + runs.size() * sizeof(tyScrpSTElement));
        const UId block = UMEMALLOC(c, 0, size);
        auto* p = static_cast<uint8_t*>(UMEMLOCK(c, block));
        std::memcpy(p, &count, 2);
        for (size_t i = 0; i < runs.size(); ++i) {
            const tyScrpSTElement e = Element(runs[i]);
            std::memcpy(p + 2 + i * sizeof e, &e, sizeof e);
        }
        UMEMUNLOCK(c, block);
        return block;
    }

    static bool SameLook(const tyScrpSTElement& a, const tyScrpSTElement& b) {
        return a.start == b.start && a.font == b.font && a.face == b.face && a.size == b.size &&
               a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue;
    }

    bool fakeFonts = true;
    std::unique_ptr<TestFontManager> fonts;
    FontMapper* mapper = nullptr;
    std::vector<UId> worlds;
    std::vector<VMemDesc*> handles;
};

TEST_F(SymbolTextExchange, AHandBuiltRecordComesBackFromItsWorldEqual) {
    OpenBitmap(400, 300);
    const std::vector<StyleRun> runs = {
        {0, "Arial", 1, 12, kRed},             // bold
        {6, "Times New Roman", 2, 18, kBlue},  // italic
        {11, "Courier New", 4, 10, kRed},      // underline
    };
    const std::string text = "Alpha Beta\rGamma";
    const int16_t box = AddObject(4, QDRect{10, 10, 200, 300});
    Obj(box)->text = Record(text, runs, 1);

    bool resized = true;
    int32_t size = 0;
    VMemDesc* back = FromWorld(box, World(box), &resized, &size);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(resized);
    EXPECT_EQ(size, VVarText::kHeadSize + int32_t(text.size()) + 2 + 3 * 20);
    EXPECT_EQ(TextOf(back), text);
    const std::vector<tyScrpSTElement> got = RunsOf(back);
    ASSERT_EQ(got.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_TRUE(SameLook(got[i], Element(runs[i]))) << i;
        EXPECT_GT(got[i].lineHeight, 0) << i;
        EXPECT_GT(got[i].ascent, 0) << i;
    }
    EXPECT_EQ(VVarText(back).GetMTERec(1)->justification, 1);
    EXPECT_EQ(VVarText(Obj(box)->text).GetMTERec(1)->justification, 1) << "the old record is left alone";

    // Once more from the record that came back: byte for byte the same.
    VMemDesc* first = Obj(box)->text;
    Obj(box)->text = back;
    VMemDesc* again = FromWorld(box, World(box));
    Obj(box)->text = first;
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(VMemGetHandleSize(again), VMemGetHandleSize(back));
    EXPECT_EQ(std::memcmp(VMemLock(again), VMemLock(back), VMemGetHandleSize(back)), 0);
    VMemUnlock(again);
    VMemUnlock(back);
    VMemFreeHandle(first);
    Obj(box)->text = nullptr;
}

// Shadow, condense and extend are Macintosh faces the widget cannot show:
// they do not come back; bold does.
TEST_F(SymbolTextExchange, OnlyTheFacesTheWidgetShowsComeBack) {
    OpenBitmap(300, 200);
    const int16_t box = AddObject(4, QDRect{10, 10, 100, 200});
    Obj(box)->text = Record("Shadowed", {{0, "Arial", 0x71, 12, kBlue}});
    VMemDesc* back = FromWorld(box, World(box));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(RunsOf(back).size(), 1u);
    EXPECT_EQ(RunsOf(back)[0].face, 0x01);
    EXPECT_EQ(ConvertVLTFontStyleToUCS(0x71), 0x11);
    EXPECT_EQ(ConvertUCSFontStyleToVLT(0x3F), 0x1F);
}

TEST_F(SymbolTextExchange, RunsDifferingOnlyInTheirStartAreMerged) {
    OpenBitmap(300, 200);
    const UId w = EmptyWorld();
    // Three runs in the world; the third differs from the second only by
    // being struck out, which a record has no face bit for.
    std::vector<tagUEtxtMultifontAttrs> records(3);
    const StyleRun styles[] = {{0, "Arial", 0, 12, kRed}, {3, "Times New Roman", 0, 12, kBlue},
                               {6, "Times New Roman", 0, 12, kBlue}};
    for (int i = 0; i < 3; ++i) ConvertVLTStyleToUCS(mapper, Element(styles[i]), records[size_t(i)]);
    records[2].style = twstyle::Strikeout;
    TWInsertInfo insert{};
    insert.flags = 3;
    insert.text = "abcdefghi";
    insert.length = 9;
    insert.styles = records.data();
    insert.styleBytes = 3 * kTWAttrsBytes;
    UTWSEND(c, w, Graf(), twmsg::InsertStyled, 0, &insert, 0);
    ASSERT_EQ(UTWSEND(c, w, Graf(), twmsg::StyleList, TWRange(0, 9), nullptr, 0), 3 * kTWAttrsBytes);
    UId block = 0;
    int32_t size = -1, a = 7, b = 7;
    ASSERT_TRUE(GetTWStyles(mapper, w, Graf(), 0, 9, &block, &size, &a, &b));
    EXPECT_EQ(size, 2 + 3 * 20) << "the room of the runs before merging";
    EXPECT_GE(UMEMGETSIZE(c, block), uint32_t(size));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    const std::vector<tyScrpSTElement> got = RunsOfBlock(block);
    UMEMFREE(c, block);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].start, 3);
    EXPECT_EQ(got[1].font, FontNumber("Times New Roman"));

    // An empty range gives nothing.
    block = 99;
    EXPECT_FALSE(GetTWStyles(mapper, w, Graf(), 4, 4, &block, &size));
    EXPECT_EQ(block, 0u);
    EXPECT_EQ(size, 0);

    // One character and its run.
    uint8_t ch = 0;
    tyScrpSTElement run{};
    EXPECT_TRUE(GetTWCharAndStyle(mapper, w, Graf(), 7, &ch, &run));
    EXPECT_EQ(ch, 'h');
    EXPECT_EQ(run.color.blue, 0xFF00);
    EXPECT_FALSE(GetTWCharAndStyle(mapper, w, Graf(), 9, &ch, &run)) << "past the text";
}

// A run block is checked before it is used: a count it cannot hold, starts
// that go backwards or past the text insert the text in one style.
TEST_F(SymbolTextExchange, RunsThatDoNotHoldTogetherAreNotInserted) {
    OpenBitmap(300, 200);
    const struct {
        const char* what;
        std::vector<StyleRun> runs;
        int16_t count;
        size_t runsAfter;
    } cases[] = {
        {"sound", {{0, "Arial", 0, 12, kRed}, {3, "Arial", 1, 12, kRed}, {6, "Arial", 2, 12, kRed}}, 3, 3},
        {"count past the block", {{0, "Arial", 0, 12, kRed}, {3, "Arial", 1, 12, kRed}, {6, "Arial", 2, 12, kRed}}, 200, 1},
        {"negative count", {{0, "Arial", 0, 12, kRed}, {3, "Arial", 1, 12, kRed}}, -2, 1},
        {"starts backwards", {{0, "Arial", 0, 12, kRed}, {6, "Arial", 1, 12, kRed}, {3, "Arial", 2, 12, kRed}}, 3, 1},
        {"start past the text", {{0, "Arial", 0, 12, kRed}, {20, "Arial", 1, 12, kRed}}, 2, 1},
    };
    for (const auto& k : cases) {
        const UId w = EmptyWorld();
        const UId runs = RunBlock(k.runs, k.count);
        EXPECT_TRUE(Insert(w, "abcdefghi", runs)) << k.what;
        UMEMFREE(c, runs);
        EXPECT_EQ(Length(w), 9) << k.what;
        UId block = 0;
        int32_t size = 0;
        ASSERT_TRUE(GetTWStyles(mapper, w, Graf(), 0, 9, &block, &size)) << k.what;
        EXPECT_EQ(RunsOfBlock(block).size(), k.runsAfter) << k.what;
        UMEMFREE(c, block);
    }
    // No text, or a run block that cannot be locked, inserts nothing.
    const UId w = EmptyWorld();
    EXPECT_FALSE(Insert(w, "", 0, false));
    EXPECT_FALSE(Insert(w, "abc", 0, true));
    EXPECT_EQ(Length(w), 0);
}

// An emptied text is stored as one zero byte in its first run's style and
// fits; the world it came from stays empty, so typing there later starts a
// text of its own.
TEST_F(SymbolTextExchange, AnEmptiedTextIsStoredAsOneZeroByteThatFits) {
    OpenBitmap(300, 200);
    const int16_t box = AddObject(4, QDRect{10, 10, 30, 200});
    Obj(box)->text = Record("Flow", {{0, "Times New Roman", 2, 14, kBlue}});
    const UId w = World(box);
    UTWSEND(c, w, Graf(), twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
    UTWSEND(c, w, Graf(), twmsg::DeleteSel, 0, nullptr, 0);
    ASSERT_EQ(Length(w), 0);
    bool resized = true;
    int32_t size = 0;
    VMemDesc* back = FromWorld(box, w, &resized, &size);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TextOf(back), std::string(1, '\0'));
    ASSERT_EQ(RunsOf(back).size(), 1u);
    EXPECT_EQ(RunsOf(back)[0].start, 0);
    EXPECT_FALSE(resized);
    EXPECT_EQ(size, VVarText::kHeadSize + 1 + 2 + 20);
    EXPECT_EQ(Length(w), 0) << "the world was given a character";
}

// A style section holds at most 1,638 runs: one more is refused with a
// message, and the text stays in the world; the old record is untouched.
TEST_F(SymbolTextExchange, ATextWithMoreRunsThanARecordHoldsIsRefused) {
    OpenBitmap(300, 200);
    SeamFiles seams;
    for (const int32_t runCount : {kMaxStyleRuns, kMaxStyleRuns + 1}) {
        const int16_t box = AddObject(4, QDRect{10, 10, 290, 290});
        Obj(box)->text = Record("x", {{0, "Arial", 0, 9, kRed}});
        const UId w = EmptyWorld();
        std::vector<StyleRun> runs;
        for (int32_t i = 0; i < runCount; ++i) runs.push_back({i, "Arial", 0, 9, i % 2 ? kBlue : kRed});
        const UId block = RunBlock(runs, int16_t(runCount));
        ASSERT_TRUE(Insert(w, std::string(size_t(runCount), 'x'), block));
        UMEMFREE(c, block);
        VMemDesc* back = nullptr;
        const int16_t error = FailureOf([&] { back = FromWorld(box, w); });
        if (runCount == kMaxStyleRuns) {
            EXPECT_EQ(error, 0);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(RunsOf(back).size(), size_t(runCount));
        } else {
            EXPECT_EQ(error, kVarTextTooLargeError);
            EXPECT_EQ(gLastMessage, 1) << "the user has been told already";
            EXPECT_EQ(Length(w), runCount);
            EXPECT_EQ(TextOf(Obj(box)->text), "x");
        }
    }
    int boxes = 0;
    for (const auto& line : seams.lines())
        for (const auto& field : line) boxes += field.find("cannot be stored with the symbol") != std::string::npos;
    EXPECT_EQ(boxes, 1);
}

TEST_F(SymbolTextExchange, WhereATextRectangleIsPlacedInItsSymbol) {
    const QDRect bounds{100, 100, 200, 200};  // text area 105, 105, 195, 195
    const struct {
        int16_t shape;
        QDRect text;
        bool clip;
        QDRect expected;
        bool fits;
    } cases[] = {
        {4, {0, 120, 20, 150}, true, {140, 120, 160, 150}, true},    // centred on the symbol
        {4, {0, 120, 20, 150}, false, {140, 105, 160, 195}, true},   // across the area
        {45, {0, 120, 20, 150}, true, {135, 120, 155, 150}, true},   // a custom symbol: on its area
        {45, {0, 120, 20, 150}, false, {135, 105, 155, 195}, true},
        {4, {0, 120, 88, 150}, true, {106, 120, 194, 150}, true},    // centred, just
        {4, {0, 120, 95, 150}, true, {105, 120, 195, 150}, false},   // too tall: the area's height
        {45, {0, 120, 95, 150}, false, {105, 105, 195, 195}, false},
    };
    for (const auto& k : cases) {
        const int16_t object = AddObject(k.shape, bounds);
        QDRect result{};
        EXPECT_EQ(SE_CalcNewDestRect(Obj(object), k.text, result, k.clip), k.fits) << k.shape << " " << k.text.bottom;
        EXPECT_TRUE(imgEqualRect(result, k.expected))
            << k.shape << " " << k.text.bottom << " " << k.clip << ": " << result.top << " " << result.left << " "
            << result.bottom << " " << result.right;
    }
}

// Restyled to a larger font, the first line breaks earlier; the width is
// widened until it breaks after the same character again. A break no width
// can bring back ends the search at the closest one.
TEST_F(SymbolTextExchange, TheFirstLineKeepsItsBreakThroughARestyle) {
    OpenBitmap(400, 200);
    const UId w = EmptyWorld();
    const UId runs = RunBlock({{0, "Arial", 0, 10, kRed}}, 1);
    ASSERT_TRUE(Insert(w, "alpha beta gamma delta", runs));
    UMEMFREE(c, runs);
    auto secondLine = [&] { return int32_t(UTWSEND(c, w, Graf(), twmsg::LineStart, 1, nullptr, 0)); };
    // The width at which the first line is "alpha beta ".
    QDRect rect{0, 0, 200, 1};
    TWRectsInfo rects{};
    rects.flags = 1;
    for (int16_t right = 1; right < 400 && secondLine() != 11; ++right) {
        rects.dest = URect{0, 0, right, 200};
        UTWSEND(c, w, Graf(), twmsg::Resize, 0, &rects, 0);
        rect.right = right;
    }
    ASSERT_EQ(secondLine(), 11);
    tyCurrentFontInfo bigger{};
    bigger.mask = kFontInfoSize;
    bigger.size = 20;
    ApplyStyleToText(w, Graf(), bigger, TWRange(0, 22));
    ASSERT_LT(secondLine(), 11);
    const int16_t before = rect.right;
    MatchFirstLineWidth(w, Graf(), 11, rect);
    EXPECT_EQ(secondLine(), 11);
    EXPECT_GT(rect.right - rect.left, before);

    // "aa bb" breaks after the blank, inside a word, or not at all: never
    // at 4.
    const UId short_ = EmptyWorld(URect{0, 0, 30, 100});
    const UId plain = RunBlock({{0, "Arial", 0, 10, kRed}}, 1);
    const UId text = UMEMALLOC(c, 0, 5);
    std::memcpy(UMEMLOCK(c, text), "aa bb", 5);
    UMEMUNLOCK(c, text);
    ASSERT_TRUE(InsertTWTextAndStyles(mapper, short_, Graf(), text, 5, plain, true));
    UMEMFREE(c, text);
    UMEMFREE(c, plain);
    QDRect r{0, 0, 100, 30};
    MatchFirstLineWidth(short_, Graf(), 4, r);
    const auto now = int32_t(UTWSEND(c, short_, Graf(), twmsg::LineStart, 1, nullptr, 0));
    EXPECT_TRUE(now == 3 || now == 5) << now;
}

class SymbolTextSheet : public SymbolTextExchange {
protected:
    void SetUp() override {
        fakeFonts = false;
        SymbolTextExchange::SetUp();
    }
};

// Process, decision, document, a custom shape and a free text, each with two
// lines in two fonts, sized and coloured, laid out and drawn by the widget in
// the Liberation faces.
TEST_F(SymbolTextSheet, GoldenStyledTextInSymbols) {
    OpenBitmap(480, 170);
    if (TextPending()) GTEST_SKIP() << "the toolkit's text is not built yet";
    const struct {
        int16_t shape;
        QDRect bounds;
        int16_t justification;
    } symbols[] = {
        {4, {10, 10, 80, 150}, 1},   {8, {10, 160, 90, 310}, 1}, {9, {10, 320, 90, 470}, 0},
        {45, {95, 10, 160, 150}, 1}, {2, {100, 170, 150, 330}, -1},
    };
    for (const auto& s : symbols) {
        const int16_t object = AddObject(s.shape, s.bounds);
        Obj(object)->text = Record("Order\rreceived",
                                   {{0, "Arial", 1, 12, kRed}, {6, "Times New Roman", 2, 11, QDRGBColor{0, 0, 0}}},
                                   s.justification);
        SymbolManager* m = LookupSymManager(Obj(object));
        m->RecalculateText(Obj(object));
        m->Draw(Obj(object), false);
        // The custom symbols draw only their placeholder so far; their text
        // is drawn here, where their area puts it.
        if (ShapeIsCustomSym(s.shape)) m->DrawText(Obj(object));
    }
    EXPECT_MATCHES_GOLDEN("symbol-styled-text", Capture());
}

}  // namespace
