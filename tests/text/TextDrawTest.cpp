// Text worlds on a host window: drawing (golden pictures), partial redraws
// after typing that equal a full redraw, the selection highlight and the
// caret, real key and mouse events through the toolkit's translation, and
// page drawing.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <Qt>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/platform/InstanceFixture.h"
#include "tests/support/GoldenImage.h"
#include "text/TextWidget.h"

namespace {

using toolkit::testing::MouseKind;

intptr_t Range(int32_t a, int32_t b) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
}

UGrafColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return UGrafColor{r, g, b, 0}; }

tagUEtxtMultifontAttrs Described(int32_t start, const char* face, int16_t size, int16_t style,
                                 UGrafColor colour = UGrafColor{0, 0, 0, 0}) {
    tagUEtxtMultifontAttrs r{};
    r.mask = twattr::FontGroup | twattr::Colour;
    r.start = start;
    r.font = twdesc::Size | twdesc::Style | twdesc::Face;
    r.size = size;
    r.style = style;
    r.colour = colour;
    std::strncpy(r.face, face, sizeof r.face - 1);
    return r;
}

// One key press as Qt gives it.
struct Key {
    int qt;
    int mods;
    const char* text;
};
constexpr int kShift = Qt::ShiftModifier;

// A window hosting one text world: draws go to the world, keys and mouse
// events through UTWHANDLEMSG.
class TextHost : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        app = MakeApp();
        ASSERT_NE(app, 0u);
        Drain();
        onMessage = [this](UMsg* m) -> int32_t {
            if (!world || m->inst != win) return 1;
            if (m->type == 1237) {
                UTWSEND(c, world, static_cast<UId>(m->p1), twmsg::Draw, 0, reinterpret_cast<void*>(m->p2), 0);
                return 0;
            }
            if (m->type == twmsg::Key || (m->type >= 1241 && m->type <= 1245)) {
                UTWHANDLEMSG(c, world, win, 0, m);
                return 0;
            }
            return 1;
        };
    }
    void TearDown() override {
        if (world) UTWDESTROY(c, world, 0);
        world = 0;
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    void Window(URect frame = {0, 0, 440, 320}, const UCanvasRec* canvas = nullptr) {
        win = MakeWindow(app, frame, 0x301E, canvas);
        ASSERT_NE(win, 0u);
        UMSGSEND(c, win, 1230, 1, 1);
        Drain();
    }

    void Make(const std::string& text, URect view, uint32_t align = 0, const tagUEtxtMultifontAttrs* styles = nullptr,
              int32_t styleCount = 0, uint32_t flags = twflag::Active) {
        TWDefaultAttrs d{};
        d.mask2 = align;
        TWCreateInfo info{};
        info.flags = flags;
        info.view = view;
        info.defaults = &d;
        info.text = text.data();
        info.textLength = static_cast<int32_t>(text.size());
        info.styles = styles;
        info.styleBytes = styleCount * kTWAttrsBytes;
        const UId dc = UWNDOPENDC(c, win, 0);
        world = UTWNEW(c, win, dc, &info, 0, 0);
        UWNDCLOSEDC(c, win, dc, 0);
        ASSERT_NE(world, 0u);
    }

    intptr_t Send(int32_t msg, intptr_t param = 0, void* data = nullptr) {
        const UId dc = UWNDOPENDC(c, win, 0);
        const intptr_t r = UTWSEND(c, world, dc, msg, param, data, 0);
        UWNDCLOSEDC(c, win, dc, 0);
        return r;
    }

    std::string Text() {
        const auto n = static_cast<int32_t>(Send(twmsg::GetText, Range(kTWWholeText, 0)));
        std::string s(static_cast<size_t>(n), '\0');
        Send(twmsg::GetText, Range(kTWWholeText, 0), s.data());
        return s;
    }
    uint32_t Sel() { return static_cast<uint32_t>(Send(twmsg::GetSel)); }
    URect LineRect(int32_t line) {
        URect r{};
        Send(twmsg::LineRect, line, &r);
        return r;
    }

    void Press(const Key& k) {
        ASSERT_TRUE(toolkit::testing::injectKey(win, k.qt, k.mods, k.text, true));
        ASSERT_TRUE(toolkit::testing::injectKey(win, k.qt, k.mods, k.text, false));
        Drain();
    }
    void Click(MouseKind kind, int x, int y, int mods = 0) {
        const int L = Qt::LeftButton;
        if (kind == MouseKind::Move) {
            toolkit::testing::injectMouse(win, MouseKind::Move, x, y, 0, L, mods);
        } else {
            toolkit::testing::injectMouse(win, kind, x, y, L, L, mods);
            toolkit::testing::injectMouse(win, MouseKind::Release, x, y, L, 0, mods);
        }
        Drain();
        toolkit::testing::advanceClock(2000);  // the next press is a click of its own
    }

    PixelImage Image() {
        PixelImage out;
        std::vector<uint32_t> px;
        EXPECT_TRUE(toolkit::testing::imageSize(win, &out.width, &out.height));
        EXPECT_TRUE(toolkit::testing::imageBytes(win, &px));
        out.pixels = px;
        return out;
    }
    PixelImage Shown() {
        PixelImage out;
        std::vector<uint32_t> px;
        EXPECT_TRUE(toolkit::testing::shownPixels(win, &out.width, &out.height, &px));
        out.pixels = px;
        return out;
    }
    PixelImage FullRedraw() {
        UWNDINVALIDATERECT(c, win, nullptr);
        UWNDUPDATE(c, win);
        return Image();
    }

    UId app = 0, win = 0, world = 0;
};

bool HaveLiberation() {
    const QStringList families = QFontDatabase::families();
    return families.contains("Liberation Sans") && families.contains("Liberation Serif") &&
           families.contains("Liberation Mono");
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(TextHost, FacesSizesStylesColoursAndAlignmentsMatchTheGolden) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    Window({0, 0, 640, 480});
    const UId dc = UWNDOPENDC(c, win, 0);
    auto draw = [&](const std::string& text, URect view, uint32_t align, std::vector<tagUEtxtMultifontAttrs> styles) {
        TWDefaultAttrs d{};
        d.mask2 = align;
        TWCreateInfo info{};
        info.view = view;
        info.defaults = &d;
        info.text = text.data();
        info.textLength = static_cast<int32_t>(text.size());
        info.styles = styles.data();
        info.styleBytes = static_cast<int32_t>(styles.size()) * kTWAttrsBytes;
        const TWCreateInfo before = info;
        EXPECT_EQ(UTWDRAWRECT(c, win, dc, &info, 0), 1) << text;
        EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0) << "the create info was changed";
    };
    const std::string sizes = "Sans 9 Serif 12 Mono 14 Sans 18 Serif 24";
    draw(sizes, {8, 8, 632, 60}, 0,
         {Described(0, "Liberation Sans", 9, 0), Described(7, "Liberation Serif", 12, 0),
          Described(16, "Liberation Mono", 14, 0), Described(24, "Liberation Sans", 18, 0),
          Described(32, "Liberation Serif", 24, 0)});
    const std::string styled = "bold italic underline red green blue";
    draw(styled, {8, 70, 632, 100}, 0,
         {Described(0, "Liberation Sans", 12, twstyle::Bold), Described(5, "Liberation Sans", 12, twstyle::Italic),
          Described(12, "Liberation Sans", 12, twstyle::Underline),
          Described(22, "Liberation Serif", 12, 0, Rgb(255, 0, 0)),
          Described(26, "Liberation Serif", 12, 0, Rgb(0, 160, 0)),
          Described(32, "Liberation Serif", 12, twstyle::Bold | twstyle::Italic, Rgb(0, 0, 255))});
    const std::string wrapped = "A wrapped extraordinarily word\rand a final return\r";
    int16_t left = 8;
    for (uint32_t align : {0u, kTWCentred, kTWRight}) {
        draw(wrapped, {left, 110, static_cast<int16_t>(left + 150), 250}, align,
             {Described(0, "Liberation Sans", 11, 0), Described(10, "Liberation Mono", 10, twstyle::Bold)});
        left = static_cast<int16_t>(left + 210);
    }
    UWNDCLOSEDC(c, win, dc, 0);
    EXPECT_MATCHES_GOLDEN("text-world-styles", Image());
}

TEST_F(TextHost, ASelectionOverThreeLinesAndTheCaretMatchTheGolden) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    Window({0, 0, 360, 240});
    const auto style = Described(0, "Liberation Serif", 14, 0);
    Make("The selection runs over three lines of text here, and on.", {10, 10, 170, 200}, 0, &style, 1);
    Send(twmsg::SetSel, Range(9, 40));
    FullRedraw();
    UTWDESTROY(c, world, 0);
    world = 0;
    // Another world, whose empty selection shows the caret.
    Make("Caret here", {190, 10, 350, 200}, kTWCentred, &style, 1);
    Send(twmsg::SetSel, Range(5, 5));
    EXPECT_EQ(UTWINVALIDATE(c, world, 0, 0), 1);
    UWNDUPDATE(c, win);
    const auto caret = toolkit::testing::caretState();
    EXPECT_TRUE(caret.visible);
    EXPECT_EQ(caret.owner, win);
    EXPECT_MATCHES_GOLDEN("text-world-selection", Shown());
}

TEST_F(TextHost, AfterEachKeyTheInvalidatedAreaRedrawnEqualsAFullRedraw) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    const std::vector<Key> keys = {
        {Qt::Key_T, kShift, "T"},     {Qt::Key_O, 0, "o"}, {Qt::Key_Space, 0, " "},  {Qt::Key_W, 0, "w"},
        {Qt::Key_R, 0, "r"},          {Qt::Key_A, 0, "a"}, {Qt::Key_P, 0, "p"},      {Qt::Key_P, 0, "p"},
        {Qt::Key_I, 0, "i"},          {Qt::Key_N, 0, "n"}, {Qt::Key_G, 0, "g"},      {Qt::Key_Backspace, 0, ""},
        {Qt::Key_Return, 0, "\r"},    {Qt::Key_X, 0, "x"}, {Qt::Key_Left, 0, ""},    {Qt::Key_Delete, 0, ""},
        {Qt::Key_Left, kShift, ""},   {Qt::Key_Z, 0, "z"}, {Qt::Key_Home, 0, ""},    {Qt::Key_M, 0, "m"},
    };
    for (uint32_t align : {0u, kTWCentred, kTWRight}) {
        SCOPED_TRACE(align);
        Window({0, 0, 300, 200});
        const auto style = Described(0, "Liberation Sans", 16, 0);
        Make("Some text that wraps at the", {10, 10, 150, 190}, align, &style, 1);
        Send(twmsg::SetSel, Range(14, 14));
        FullRedraw();
        for (size_t i = 0; i < keys.size(); ++i) {
            Press(keys[i]);
            const PixelImage partial = Image();
            EXPECT_EQ(FirstDifference(FullRedraw(), partial), "") << "after key " << i << ": " << Text();
        }
        UTWDESTROY(c, world, 0);
        world = 0;
        Client ignored;
        UINSTDESTROY(ignored, win, 1);
        made.pop_back();
    }
}

TEST_F(TextHost, BlanksTypedInAPendingTypingStyleAreRedrawn) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    Window({0, 0, 300, 120});
    const auto style = Described(0, "Liberation Sans", 16, 0);
    Make("abcdefgh", {10, 10, 280, 100}, 0, &style, 1);
    Send(twmsg::SetSel, Range(3, 3));
    FullRedraw();
    auto red = Described(3, "Liberation Sans", 16, 0, Rgb(255, 0, 0));
    red.mask = twattr::Colour;
    red.end = 3;
    Send(twmsg::ChangeStyle, 0, &red);
    Press({Qt::Key_Space, 0, " "});
    EXPECT_EQ(Text(), "abc defgh");
    const PixelImage partial = Image();
    EXPECT_EQ(FirstDifference(FullRedraw(), partial), "");
}

TEST_F(TextHost, ATallerCharacterRedrawsItsLineAndTheLinesBelow) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    Window({0, 0, 300, 200});
    const auto style = Described(0, "Liberation Sans", 12, 0);
    Make("first line\rsecond line\rthird", {10, 10, 280, 190}, 0, &style, 1);
    Send(twmsg::SetSel, Range(3, 3));
    FullRedraw();
    auto big = Described(3, "Liberation Serif", 28, 0);
    big.end = 3;
    Send(twmsg::ChangeStyle, 0, &big);
    Press({Qt::Key_W, 0, "w"});
    EXPECT_EQ(Text(), "firwst line\rsecond line\rthird");
    const PixelImage partial = Image();
    EXPECT_EQ(FirstDifference(FullRedraw(), partial), "");
}

TEST_F(TextHost, ExtendingASelectionByOneCharacterChangesOnlyItsPixels) {
    if (!HaveLiberation()) GTEST_SKIP() << "no Liberation faces";
    Window({0, 0, 300, 120});
    const auto style = Described(0, "Liberation Sans", 16, 0);
    Make("Extend me by one", {10, 10, 280, 100}, 0, &style, 1);
    Send(twmsg::SetSel, Range(2, 6));
    const PixelImage before = FullRedraw();
    const auto loc6 = static_cast<uint32_t>(Send(twmsg::CharToLoc, 6));
    const auto loc7 = static_cast<uint32_t>(Send(twmsg::CharToLoc, 7));
    const URect line = LineRect(0);
    Press({Qt::Key_Right, kShift, ""});
    EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(2, 7)));
    const PixelImage after = Image();
    int changed = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.at(x, y) != after.at(x, y)) {
                ++changed;
                EXPECT_TRUE(x >= int(loc6 & 0xFFFF) && x < int(loc7 & 0xFFFF) && y >= line.top && y < line.bottom)
                    << "pixel " << x << "," << y << " changed";
            }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(FirstDifference(FullRedraw(), after), "");
}

TEST_F(TextHost, DrawingBelowTheLastLineDrawsNothingAndTheCaretStays) {
    Window({0, 0, 300, 200});
    Make("one line", {10, 10, 280, 190});
    Send(twmsg::SetSel, Range(2, 2));
    ASSERT_TRUE(toolkit::testing::caretState().visible);
    const PixelImage blank = Image();
    UDrawRec rec{1, URect{0, 100, 300, 200}};
    const UId dc = UWNDOPENDC(c, win, 0);
    UTWSEND(c, world, dc, twmsg::Draw, 0, &rec, 0);
    UWNDCLOSEDC(c, win, dc, 0);
    EXPECT_EQ(FirstDifference(blank, Image()), "");
    EXPECT_TRUE(toolkit::testing::caretState().visible);
}

// ---------------------------------------------------------------------------
// Keys and the pointer, on fixed-advance fonts

class TextKeys : public TextHost {
protected:
    void SetUp() override {
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
        TextHost::SetUp();
        Window();
        const UId dc = UWNDOPENDC(c, win, 0);
        int16_t w = 0, h = 0;
        UGRAFMEASURETEXT(c, dc, "x", 1, &w, &h, 0, 0);
        UWNDCLOSEDC(c, win, dc, 0);
        advance = w;
    }
    // A world whose lines hold `columns` characters, at (4, 4).
    void MakeColumns(const std::string& text, int columns, uint32_t align = 0) {
        Make(text, URect{4, 4, static_cast<int16_t>(4 + columns * advance), 300}, align);
    }
    // The left half of the character at the column of the line.
    int X(int column) { return 4 + column * advance + 1; }
    int Y(int line) { return LineRect(line).top + 2; }
    int16_t advance = 0;
};

TEST_F(TextKeys, KeysEditMoveAndExtendAsTyped) {
    struct Case {
        const char* text;
        int columns;
        int a, b;
        std::vector<Key> keys;
        const char* expect;
        int ea, eb;
        int caretLine;  // -1: the selection is not empty
        bool caretAtLineEnd;
    };
    const Key bs{Qt::Key_Backspace, 0, ""}, del{Qt::Key_Delete, 0, ""}, left{Qt::Key_Left, 0, ""},
        right{Qt::Key_Right, 0, ""}, up{Qt::Key_Up, 0, ""}, down{Qt::Key_Down, 0, ""}, home{Qt::Key_Home, 0, ""},
        end{Qt::Key_End, 0, ""};
    const std::vector<Case> cases = {
        {"", 20, 0, 0,
         {{Qt::Key_ParenLeft, kShift, "("}, {Qt::Key_X, 0, "x"}, {Qt::Key_Period, 0, "."}, {Qt::Key_Y, 0, "y"},
          {Qt::Key_ParenRight, kShift, ")"}, {Qt::Key_Percent, kShift, "%"}, {Qt::Key_Ampersand, kShift, "&"},
          {Qt::Key_Apostrophe, 0, "'"}},
         "(x.y)%&'", 8, 8, 0, false},
        {"ab", 20, 0, 0, {bs}, "ab", 0, 0, 0, false},
        {"ab", 20, 2, 2, {del}, "ab", 2, 2, 0, false},
        {"abc", 20, 2, 2, {bs}, "ac", 1, 1, 0, false},
        {"abc", 20, 1, 1, {del}, "ac", 1, 1, 0, false},
        {"abcdef", 20, 1, 3, {del}, "adef", 1, 1, 0, false},
        {"abcdef", 20, 1, 3, {{Qt::Key_Right, kShift, ""}}, "abcdef", 1, 4, -1, false},
        {"abcdef", 20, 2, 4, {{Qt::Key_Left, kShift, ""}}, "abcdef", 1, 4, -1, false},
        {"abcdef", 20, 1, 3, {right}, "abcdef", 3, 3, 0, false},
        {"abcdef", 20, 1, 3, {left}, "abcdef", 1, 1, 0, false},
        {"abcdef", 20, 3, 3, {left, left, right}, "abcdef", 2, 2, 0, false},
        {"abcd efgh", 5, 2, 2, {up}, "abcd efgh", 0, 0, 0, false},
        {"abcd efgh", 5, 7, 7, {down}, "abcd efgh", 9, 9, 1, false},
        {"abcd efgh", 5, 7, 7, {up}, "abcd efgh", 2, 2, 0, false},
        {"abcd efgh", 5, 2, 2, {down}, "abcd efgh", 7, 7, 1, false},
        {"ab\rcd", 20, 4, 4, {up}, "ab\rcd", 1, 1, 0, false},
        {"ab\rcd\ref", 20, 2, 2, {down}, "ab\rcd\ref", 5, 5, 1, false},
        // Home and End at a soft break: the caret after "abcd " stands at
        // the end of the upper line.
        {"abcd efgh", 5, 5, 5, {}, "abcd efgh", 5, 5, 0, true},
        {"abcd efgh", 5, 5, 5, {home}, "abcd efgh", 0, 0, 0, false},
        {"abcd efgh", 5, 5, 5, {end}, "abcd efgh", 5, 5, 0, true},
        {"abcd efgh", 5, 2, 2, {end}, "abcd efgh", 5, 5, 0, true},
        {"abcd efgh", 5, 7, 7, {home}, "abcd efgh", 5, 5, 1, false},
        {"abcd efgh", 5, 7, 7, {home, end}, "abcd efgh", 9, 9, 1, true},
        {"ab\rcd", 20, 0, 0, {end}, "ab\rcd", 2, 2, 0, true},
        {"ab\rcd", 20, 3, 3, {end}, "ab\rcd", 5, 5, 1, true},
        {"ab", 20, 1, 1, {{Qt::Key_Return, 0, "\r"}}, "a\rb", 2, 2, 1, false},
        {"ab", 20, 1, 1, {{Qt::Key_Tab, 0, "\t"}}, "a b", 2, 2, 0, false},
        {"abcdef", 20, 1, 5, {{Qt::Key_Home, kShift, ""}}, "abcdef", 0, 5, -1, false},
        {"abcdef", 20, 1, 3, {{Qt::Key_End, kShift, ""}}, "abcdef", 1, 6, -1, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << " \"" << k.text << "\"");
        MakeColumns(k.text, k.columns);
        Send(twmsg::SetSel, Range(k.a, k.b));
        for (const Key& key : k.keys) Press(key);
        EXPECT_EQ(Text(), k.expect);
        EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(k.ea, k.eb)));
        const auto caret = toolkit::testing::caretState();
        if (k.caretLine < 0) {
            EXPECT_FALSE(caret.visible);
        } else {
            EXPECT_TRUE(caret.visible);
            const URect line = LineRect(k.caretLine);
            EXPECT_EQ(caret.y, line.top);
            EXPECT_EQ(caret.height, line.bottom - line.top);
            EXPECT_EQ(caret.width, 1);
            const auto start = static_cast<int32_t>(Send(twmsg::LineStart, k.caretLine));
            const int x = k.caretAtLineEnd ? line.right : 4 + (k.ea - start) * advance;
            EXPECT_EQ(caret.x, x);
        }
        UTWDESTROY(c, world, 0);
        world = 0;
        EXPECT_FALSE(toolkit::testing::caretState().exists) << "the caret outlived its world";
    }
}

TEST_F(TextKeys, ShiftPressesExtendFromTheNearerEndAndDragsFollowTheAnchor) {
    // "one two three four" on one line.
    struct Case {
        int a, b;
        int column;     // the shift-press
        int ea, eb;
        int dragTo;     // then a drag there
        int da, db;
    };
    const std::vector<Case> cases = {
        {4, 7, 1, 1, 7, 10, 7, 10},   // before: the start moves, the end is fixed
        {4, 7, 12, 4, 12, 2, 2, 4},   // after: the end moves, the start is fixed
        {4, 7, 6, 4, 6, 9, 4, 9},     // inside, nearer the end
        {4, 8, 5, 5, 8, 1, 1, 8},     // inside, nearer the start
        {3, 3, 9, 3, 9, 0, 0, 3},     // an empty selection runs from the caret
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        MakeColumns("one two three four", 40);
        Send(twmsg::SetSel, Range(k.a, k.b));
        const int L = Qt::LeftButton;
        toolkit::testing::injectMouse(win, MouseKind::Press, X(k.column), Y(0), L, L, kShift);
        Drain();
        EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(k.ea, k.eb)));
        toolkit::testing::injectMouse(win, MouseKind::Move, X(k.dragTo), Y(0), 0, L, kShift);
        toolkit::testing::injectMouse(win, MouseKind::Release, X(k.dragTo), Y(0), L, 0, kShift);
        Drain();
        toolkit::testing::advanceClock(2000);
        EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(k.da, k.db)));
        UTWDESTROY(c, world, 0);
        world = 0;
    }
}

TEST_F(TextKeys, DoubleClicksSelectTheWordAndDragsLeaveItAlone) {
    MakeColumns("one two three four", 40);
    struct Case {
        int column;
        int ea, eb;
    };
    // The left half of a word's first character selects that word alone.
    for (const Case& k : std::vector<Case>{{5, 4, 8}, {4, 4, 8}, {0, 0, 4}, {9, 8, 14}, {8, 8, 14}}) {
        SCOPED_TRACE(k.column);
        const int L = Qt::LeftButton;
        toolkit::testing::injectMouse(win, MouseKind::Press, X(k.column), Y(0), L, L, 0);
        toolkit::testing::injectMouse(win, MouseKind::Release, X(k.column), Y(0), L, 0, 0);
        toolkit::testing::injectMouse(win, MouseKind::Double, X(k.column), Y(0), L, L, 0);
        Drain();
        EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(k.ea, k.eb)));
        toolkit::testing::injectMouse(win, MouseKind::Move, X(1), Y(0), 0, L, 0);
        toolkit::testing::injectMouse(win, MouseKind::Release, X(1), Y(0), L, 0, 0);
        Drain();
        EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(k.ea, k.eb))) << "a drag changed the word";
        EXPECT_FALSE(toolkit::testing::caretState().visible);
        toolkit::testing::advanceClock(2000);
    }
    // The next press starts afresh.
    Click(MouseKind::Press, X(2), Y(0));
    EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(2, 2)));
    EXPECT_TRUE(toolkit::testing::caretState().visible);
}

TEST_F(TextKeys, TheCaretAfterASoftBreakStaysAboveUnlessAClickPutItBelow) {
    MakeColumns("abcd efgh", 5);
    Send(twmsg::SetSel, Range(5, 5));
    EXPECT_EQ(toolkit::testing::caretState().y, LineRect(0).top);
    EXPECT_EQ(toolkit::testing::caretState().x, LineRect(0).right);
    Click(MouseKind::Press, 4, Y(1));
    EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(5, 5)));
    EXPECT_EQ(toolkit::testing::caretState().y, LineRect(1).top);
    EXPECT_EQ(toolkit::testing::caretState().x, 4);
    EXPECT_EQ(Send(twmsg::CaretLine), 1);
    // A click right of the upper line's end puts it back above.
    Click(MouseKind::Press, X(5) + 3 * advance, Y(0));
    EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(5, 5)));
    EXPECT_EQ(toolkit::testing::caretState().y, LineRect(0).top);
}

TEST_F(TextKeys, TheCaretOnTheEmptyLastLineFollowsTheAlignment) {
    for (uint32_t align : {0u, kTWCentred, kTWRight}) {
        SCOPED_TRACE(align);
        MakeColumns("ab\r", 10, align);
        Send(twmsg::SetSel, Range(3, 3));
        const URect line = LineRect(0);
        const auto caret = toolkit::testing::caretState();
        EXPECT_TRUE(caret.visible);
        EXPECT_EQ(caret.y, line.bottom);
        const int width = 10 * advance;
        EXPECT_EQ(caret.x, 4 + (align == kTWCentred ? width / 2 : align == kTWRight ? width : 0));
        URect r{};
        EXPECT_EQ(Send(twmsg::CaretRect, 0, &r), 1);
        EXPECT_EQ(r.left, caret.x);
        EXPECT_EQ(r.bottom - r.top, caret.height);
        UTWDESTROY(c, world, 0);
        world = 0;
    }
}

TEST_F(TextKeys, TheCaretFollowsActivationFocusAndItsMessages) {
    Make("abc", URect{4, 4, 200, 100}, 0, nullptr, 0, 0);
    Send(twmsg::SetSel, Range(1, 1));
    EXPECT_FALSE(toolkit::testing::caretState().exists) << "an inactive world took the caret";
    EXPECT_EQ(Send(twmsg::CaretRect), 0);
    Send(twmsg::Activate, 1);
    auto caret = toolkit::testing::caretState();
    EXPECT_TRUE(caret.visible);
    EXPECT_EQ(caret.x, 4 + advance);
    Send(twmsg::HideCaret);
    EXPECT_FALSE(toolkit::testing::caretState().visible);
    int16_t by[2] = {3, 5};
    Send(twmsg::MoveCaret, 0, by);
    caret = toolkit::testing::caretState();
    EXPECT_TRUE(caret.visible);
    EXPECT_EQ(caret.x, 4 + advance + 3);
    EXPECT_EQ(caret.y, 4 + 5);
    Send(twmsg::ShowCaret, 0);
    EXPECT_FALSE(toolkit::testing::caretState().visible);
    Send(twmsg::ShowCaret, 1);
    EXPECT_TRUE(toolkit::testing::caretState().visible);
    Send(twmsg::Focus, 0);
    EXPECT_FALSE(toolkit::testing::caretState().exists);
    Send(twmsg::Focus, 1);
    EXPECT_TRUE(toolkit::testing::caretState().visible);
    // A world drawn once on the same window leaves the caret alone.
    const std::string other = "other";
    TWCreateInfo info{};
    info.view = URect{4, 150, 200, 200};
    info.text = other.data();
    info.textLength = 5;
    const UId dc = UWNDOPENDC(c, win, 0);
    EXPECT_EQ(UTWDRAWRECT(c, win, dc, &info, 0), 1);
    UWNDCLOSEDC(c, win, dc, 0);
    EXPECT_TRUE(toolkit::testing::caretState().visible) << "drawing another text took the caret away";
    Send(twmsg::Activate, 0);
    EXPECT_FALSE(toolkit::testing::caretState().exists);
}

TEST_F(TextKeys, InAScrolledCanvasTheCaretAndClicksAreConverted) {
    Client ignored;
    UINSTDESTROY(ignored, win, 1);
    made.pop_back();
    UCanvasRec canvas{};
    canvas.flags = 0x2;
    canvas.hScale = canvas.vScale = 0x10000;
    canvas.extentX = 2000;
    canvas.extentY = 2000;
    Window({0, 0, 440, 320}, &canvas);
    canvas.originX = 30;
    canvas.originY = 40;
    UINSTSETATTR(c, win, 28, &canvas, sizeof canvas);
    Drain();
    Make("abcdef", URect{100, 100, static_cast<int16_t>(100 + 20 * advance), 300});
    Send(twmsg::SetSel, Range(2, 2));
    auto caret = toolkit::testing::caretState();
    EXPECT_EQ(caret.x, 100 + 2 * advance - 30);
    EXPECT_EQ(caret.y, 100 - 40);
    // A click at window (x, y) is the canvas point (x + 30, y + 40).
    Click(MouseKind::Press, 100 + 4 * advance + 1 - 30, 100 + 2 - 40);
    EXPECT_EQ(Sel(), static_cast<uint32_t>(Range(4, 4)));
    caret = toolkit::testing::caretState();
    EXPECT_EQ(caret.x, 100 + 4 * advance - 30);
}

TEST_F(TextKeys, TheClipOptionKeepsDrawingInsideTheViewAndRestoresTheClip) {
    for (uint32_t clip : {0u, uint32_t(twflag::Clip)}) {
        SCOPED_TRACE(clip);
        const std::string text = "abcdefghij";
        TWCreateInfo info{};
        info.flags = clip;
        info.view = URect{4, 4, static_cast<int16_t>(4 + 3 * advance), 100};
        info.dest = URect{4, 4, static_cast<int16_t>(4 + 20 * advance), 100};
        info.text = text.data();
        info.textLength = 10;
        const UId dc = UWNDOPENDC(c, win, 0);
        world = UTWNEW(c, win, dc, &info, 0, 0);
        ASSERT_NE(world, 0u);
        UTWSEND(c, world, dc, twmsg::Draw, 0, nullptr, 0);
        // The context's own clip is back: a rectangle beyond the view is drawn.
        const URect mark{200, 150, 210, 160};
        UGRAFDRAWRECT(c, dc, &mark, 1);
        UWNDCLOSEDC(c, win, dc, 0);
        const PixelImage image = Image();
        int outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 4 + 3 * advance; x < 4 + 20 * advance; ++x) outside += (image.at(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_EQ(outside > 0, clip == 0);
        EXPECT_EQ(image.at(205, 155) & 0xFFFFFF, 0u);
        UTWDESTROY(c, world, 0);
        world = 0;
        FullRedraw();
    }
}

TEST_F(TextKeys, ReplacingTheSelectionLeavesTheCallersCharactersAlone) {
    MakeColumns("xy", 40);
    Send(twmsg::SetSel, Range(1, 1));
    const std::string given = "a\tb\nc";
    std::string buffer = given;
    EXPECT_EQ(Send(twmsg::ReplaceSel, Range(0, static_cast<int32_t>(buffer.size())), buffer.data()), 5);
    EXPECT_EQ(buffer, given);
    EXPECT_EQ(Text(), "xa b cy");
}

TEST_F(TextKeys, PagesDrawTheirLinesAsTheWholeTextDrawsThem) {
    MakeColumns("one two three four five six", 9);
    const int32_t lines = static_cast<int32_t>(Send(twmsg::LineCount));
    ASSERT_GE(lines, 3);
    const URect line0 = LineRect(0), line1 = LineRect(1);
    const int16_t width = static_cast<int16_t>(9 * advance);
    const int16_t h = static_cast<int16_t>(line0.bottom - line0.top);
    const UId screen = UWNDOPENSCREENDC(c);
    auto pixels = [&](auto&& draw) {
        const URect all{0, 0, width, static_cast<int16_t>(4 * h)};
        const UId g = UGRAFOPENBITMAP(c, screen, &all);
        UGRAFDRAWRECT(c, g, &all, 2);
        draw(g);
        PixelImage out;
        toolkit::testing::grafPixels(g, &out.width, &out.height, &out.pixels);
        UGRAFRELEASE(c, UGRAFCLOSEBITMAP(c, g));
        return out;
    };
    // The whole text drawn at (0, 0), and the second page of one line drawn
    // at the same place.
    const PixelImage whole = pixels([&](UId g) {
        TWPageInfo page{};
        page.keepWidth = 1;
        page.page = URect{0, 0, width, static_cast<int16_t>(4 * h)};
        UTWSEND(c, world, g, twmsg::FitPage, 0, &page, 0);
    });
    TWPageInfo second{};
    const PixelImage paged = pixels([&](UId g) {
        second.keepWidth = 1;
        second.line = 1;
        second.page = URect{0, 0, width, h};
        UTWSEND(c, world, g, twmsg::FitPage, 0, &second, 0);
    });
    EXPECT_EQ(second.line, 2);
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(paged.at(x, y), whole.at(x, y + (line1.top - line0.top))) << x << "," << y;
            if ((paged.at(x, y) & 0xFFFFFF) != 0xFFFFFF) ++inked;
        }
    EXPECT_GT(inked, 0);
    for (int y = h; y < paged.height; ++y) EXPECT_EQ(paged.at(1, y) & 0xFFFFFF, 0xFFFFFFu);
    UWNDCLOSESCREENDC(c, screen);
}

}  // namespace
