// Text worlds: line breaking, positions and locations, styles laid over
// ranges and the typing style, attribute records in and out, page fitting,
// the limits of a world, and a long random run of edits checked against a
// model of every character, the store's own bookkeeping and a full layout.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "text/TextStore.h"
#include "text/TextWidget.h"

namespace {

// The mask that asks for style records as face, size, style and colour. Tests that compare font
// handles ask with twattr::FontId instead.
constexpr uint32_t kDescribe = twattr::FontGroup | twattr::Colour;

UGrafColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return UGrafColor{r, g, b, 0}; }

// Packs two 16-bit values into one message parameter, a in the low half and b in the high half:
// Range(6, 8) is 0x00080006. The step through uint16_t keeps a negative a from spreading its sign
// bits over b. The same packing carries character ranges, points (x, y) and, for ReplaceSel, the
// count of characters in the high half.
intptr_t Range(int32_t a, int32_t b) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(a)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16));
}

// Makes a record in the described form. The end field stays 0, so a caller that needs a range sets
// it itself, as Change does.
tagUEtxtMultifontAttrs Described(int32_t start, const char* face, int16_t size, int16_t style, UGrafColor colour) {
    tagUEtxtMultifontAttrs r{};
    r.mask = kDescribe;
    r.start = start;
    // Under a FontGroup mask the font field holds flags saying which parts of the font are given.
    // Under a FontId mask the same field holds a font handle, so mask and font must be set
    // together.
    r.font = twdesc::Size | twdesc::Style | twdesc::Face;
    r.size = size;
    r.style = style;
    r.colour = colour;
    // The copy stops one byte short of the field, and the record was zeroed, so a face name that
    // is too long is cut but still terminated.
    std::strncpy(r.face, face, sizeof r.face - 1);
    return r;
}

// The shared ground of the tests: one client, one screen context and the list of worlds made in
// it. Worlds come from Make and are driven by messages through Send; the other helpers turn the
// answers into vectors and strings to compare. TearDown destroys the listed worlds and then checks
// that the fonts balance, so each test is a test of font ownership too.
class TextWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything is measured. The expected widths in these tests are character counts
        // times advance, which holds only while every character is equally wide.
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
        dc = UWNDOPENSCREENDC(c);
        ASSERT_NE(dc, 0u);
        // Counted with the screen context already open. TearDown compares before it closes the
        // context, so whatever the open context itself accounts for is on both sides of the
        // comparison.
        fontsBefore = toolkit::liveFontCount();
        staleBefore = toolkit::staleFontReleases();
        int16_t w = 0, h = 0;
        ASSERT_TRUE(UGRAFMEASURETEXT(c, dc, "x", 1, &w, &h, 0, 0));
        advance = w;  // the system font's, which plain worlds are made in
    }
    void TearDown() override {
        // The worlds must go before the counts are compared, since a living world still holds its
        // fonts. A test that destroys its worlds itself clears the list first, so that they are
        // not met again here.
        for (UId w : worlds) UTWDESTROY(c, w, 0);
        EXPECT_EQ(toolkit::liveFontCount(), fontsBefore) << "a font was kept after its world went";
        EXPECT_EQ(toolkit::staleFontReleases(), staleBefore) << "a font was released once too often";
        UWNDCLOSESCREENDC(c, dc);
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    // Makes a world of the given width and lists it for TearDown. The view's left edge is 10 and
    // its top 20, which is where those numbers in the expected coordinates come from. Without
    // styles the text stands in the default style. A failed creation puts 0 on the list, and
    // destroying 0 does nothing.
    UId Make(const std::string& text, int16_t width, uint32_t align = 0, const tagUEtxtMultifontAttrs* styles = nullptr,
             int32_t styleCount = 0) {
        TWDefaultAttrs d{};
        d.mask2 = align;
        TWCreateInfo info{};
        info.view = URect{10, 20, static_cast<int16_t>(10 + width), 400};
        info.defaults = &d;
        info.text = text.data();
        info.textLength = static_cast<int32_t>(text.size());
        info.styles = styles;
        info.styleBytes = styleCount * kTWAttrsBytes;
        const UId w = UTWNEW(c, 0, dc, &info, 0, 0);
        EXPECT_NE(w, 0u) << c.code;
        worlds.push_back(w);
        return w;
    }

    intptr_t Send(UId w, int32_t msg, intptr_t param = 0, void* data = nullptr) {
        return UTWSEND(c, w, dc, msg, param, data, 0);
    }

    // Reads the whole text in two calls: with no buffer the message answers the length, and the
    // second call fills a string of that size.
    std::string Text(UId w) {
        const auto n = static_cast<int32_t>(Send(w, twmsg::GetText, Range(kTWWholeText, 0), nullptr));
        std::string s(static_cast<size_t>(n), '\0');
        Send(w, twmsg::GetText, Range(kTWWholeText, 0), s.data());
        return s;
    }

    // The first character of each line, so "abc def\rgh" in a wide view gives {0, 8}. The text
    // length, which LineStart answers one past the last line, is not included.
    std::vector<int32_t> Starts(UId w) {
        std::vector<int32_t> out;
        const auto lines = static_cast<int32_t>(Send(w, twmsg::LineCount));
        for (int32_t i = 0; i < lines; ++i) out.push_back(static_cast<int32_t>(Send(w, twmsg::LineStart, i)));
        return out;
    }

    // The width of each line in pixels, taken from its rectangle. Blanks at a soft break and the
    // return are not part of it.
    std::vector<int32_t> Widths(UId w) {
        std::vector<int32_t> out;
        const auto lines = static_cast<int32_t>(Send(w, twmsg::LineCount));
        for (int32_t i = 0; i < lines; ++i) {
            URect r{};
            Send(w, twmsg::LineRect, i, &r);
            out.push_back(r.right - r.left);
        }
        return out;
    }

    // Reads the style records of a range. The first call, without a buffer, answers the size in
    // bytes. The mask in the first record then says in which form the whole list is wanted, so it
    // must be set before the second call. An empty answer returns early, as there would be no
    // first record to write to.
    std::vector<tagUEtxtMultifontAttrs> Styles(UId w, uint32_t ask, intptr_t range = Range(kTWWholeText, 0)) {
        const auto bytes = static_cast<int32_t>(Send(w, twmsg::StyleList, range, nullptr));
        std::vector<tagUEtxtMultifontAttrs> out(static_cast<size_t>(bytes / kTWAttrsBytes));
        if (out.empty()) return out;
        out[0].mask = ask;
        Send(w, twmsg::StyleList, range, out.data());
        return out;
    }

    // The style that a range shares. The flags that come back in font and mask say which parts are
    // common to the whole range; a part whose flag is clear has no single value there.
    tagUEtxtMultifontAttrs Common(UId w, int32_t a, int32_t b) {
        tagUEtxtMultifontAttrs r{};
        r.mask = kDescribe;
        Send(w, twmsg::CommonStyle, Range(a, b), &r);
        return r;
    }

    // Lays a change over the characters from a up to but not including b; a equal to b means the
    // caret. The record is taken by value, so the caller can use it again for another range.
    // Records read from the style list differ here: their end is the last character itself.
    void Change(UId w, tagUEtxtMultifontAttrs rec, int32_t a, int32_t b) {
        rec.start = a;
        rec.end = b;
        Send(w, twmsg::ChangeStyle, 0, &rec);
    }

    Client c;
    UId dc = 0;
    size_t fontsBefore = 0, staleBefore = 0;
    int16_t advance = 0;
    std::vector<UId> worlds;
};

TEST_F(TextWorldTest, LinesBreakAtBlanksReturnsAndOverWideWords) {
    const int a = advance;
    // Worth tracing is "ab cdefghij" at four characters. The long word does not fit after "ab ",
    // so it starts a line of its own at 3 and is cut there at 7, giving widths 2, 4 and 4. A blank
    // before a return counts in the width, as the 3 for "ab \rcd" shows, while blanks at a soft
    // break do not.
    const struct {
        const char* text;
        // Halves allow a line narrower than one character: the value 1 gives a/2 pixels, and each
        // character still gets a line.
        int widthInChars2;  // the line width in half characters
        std::vector<int32_t> starts;
        std::vector<int32_t> widths;  // in characters
    } cases[] = {
        {"aaa bbb ccc", 16, {0, 8}, {7, 3}},          // the blank after bbb hangs past the margin
        {"aaa   bbb", 8, {0, 6}, {3, 3}},             // so do several
        {"ab\rcd", 200, {0, 3}, {2, 2}},              // a return ends its line and stays on it
        {"ab \rcd", 200, {0, 4}, {3, 2}},
        {"abcdefghij", 8, {0, 4, 8}, {4, 4, 2}},      // a word wider than the line is cut
        {"ab cdefghij", 8, {0, 3, 7}, {2, 4, 4}},
        {"abc", 1, {0, 1, 2}, {1, 1, 1}},             // a character wider than the line takes one alone
        {"a\r\rb", 200, {0, 2, 3}, {1, 0, 1}},
    };
    for (const auto& k : cases) {
        const UId w = Make(k.text, static_cast<int16_t>(k.widthInChars2 * a / 2));
        EXPECT_EQ(Starts(w), k.starts) << k.text;
        std::vector<int32_t> widths;
        for (int32_t chars : k.widths) widths.push_back(chars * a);
        EXPECT_EQ(Widths(w), widths) << k.text;
    }
}

TEST_F(TextWorldTest, PositionsAndLocationsAtEachAlignment) {
    const int a = advance;
    const int16_t width = static_cast<int16_t>(10 * a);
    for (uint32_t align : {0u, kTWCentred, kTWRight}) {
        const UId w = Make("abc def\rgh", width, align);
        URect line0{}, line1{};
        Send(w, twmsg::LineRect, 0, &line0);
        Send(w, twmsg::LineRect, 1, &line1);
        const int h = line0.bottom - line0.top;
        // The view is 10 characters wide and the lines are 7 and 2 wide, the return not counted.
        // Centred, they start 3a/2 and 4a in from the left edge; set right, 3a and 8a.
        const int off0 = align == kTWCentred ? (10 - 7) * a / 2 : align == kTWRight ? 3 * a : 0;
        const int off1 = align == kTWCentred ? (10 - 2) * a / 2 : align == kTWRight ? 8 * a : 0;
        EXPECT_EQ(line0.left, 10 + off0);
        EXPECT_EQ(line1.left, 10 + off1);
        // Unpacks the answer: x in the low half, y in the high half, each read back as a signed
        // 16-bit value.
        auto loc = [&](int32_t pos) {
            const auto v = static_cast<uint32_t>(Send(w, twmsg::CharToLoc, pos));
            return std::pair<int, int>(static_cast<int16_t>(v & 0xFFFF), static_cast<int16_t>(v >> 16));
        };
        EXPECT_EQ(loc(0), std::make_pair(10 + off0, 20));
        EXPECT_EQ(loc(2), std::make_pair(10 + off0 + 2 * a, 20));
        EXPECT_EQ(loc(7), std::make_pair(10 + off1, 20 + h)) << "a return stands at the start of the line below";
        EXPECT_EQ(loc(9), std::make_pair(10 + off1 + a, 20 + h));
        auto at = [&](int x, int y) { return Send(w, twmsg::LocToChar, Range(x, y)); };
        const int x0 = 10 + off0;
        // A point inside a character goes to the nearer of its two edges. Character 1 spans a to
        // 2a from the line's start, so a quarter of the way in gives 1 and three quarters gives 2.
        EXPECT_EQ(at(x0 + a + a / 4, 21), 1) << "nearer the left boundary";
        EXPECT_EQ(at(x0 + a + 3 * a / 4, 21), 2) << "nearer the right boundary";
        EXPECT_EQ(at(x0 - 5, 21), 0);
        // Past a line's end: the next line's first character (the pointer
        // steps back before the return itself).
        EXPECT_EQ(at(x0 + 7 * a, 21), 8);
        EXPECT_EQ(at(x0 + 9 * a, 21), 8);
        EXPECT_EQ(at(10 + off1 + 2 * a, 20 + h + 1), 10) << "the end of the last line";
        // Above the first line and below the last one the x coordinate no longer matters: the
        // answer is the start or the end of the text.
        EXPECT_EQ(at(x0 + a, 5), 0) << "above the text";
        EXPECT_EQ(at(x0 + a, 20 + 3 * h), 10) << "below the text";
    }
}

TEST_F(TextWorldTest, LineQueriesAtTheirLimits) {
    const UId w = Make("abc def\rgh", static_cast<int16_t>(10 * advance));
    EXPECT_EQ(Send(w, twmsg::LineCount), 2);
    // One past the last line answers the text length, so the end of a line can be had as the start
    // of the next one. LineLength, in contrast, answers -1 for a line that does not exist, and it
    // counts the return: 8 for "abc def\r".
    EXPECT_EQ(Send(w, twmsg::LineStart, 2), 10);
    EXPECT_EQ(Send(w, twmsg::LineStart, -1), 0);
    EXPECT_EQ(Send(w, twmsg::LineLength, 0), 8);
    EXPECT_EQ(Send(w, twmsg::LineLength, 2), -1);
    EXPECT_EQ(Send(w, twmsg::CharToLine, 8), 1);
    EXPECT_EQ(Send(w, twmsg::SetSel, Range(kTWWholeText, 0)), Range(0, 10));
    EXPECT_EQ(Send(w, twmsg::GetSel), Range(0, 10));
    // The ends are put in order and held to the text: 12 and 3 in a text of 10 become 3 and 10.
    // The answer is the range really set.
    EXPECT_EQ(Send(w, twmsg::SetSel, Range(12, 3)), Range(3, 10));
    URect r{};
    // The widest line decides: "abc def" with 7 characters, against 2 for "gh".
    EXPECT_EQ(Send(w, twmsg::PerceivedWidth, 0, &r), 7 * advance);
    EXPECT_EQ(r.left, 10);

    // The caret after a soft break stands at the end of the upper line,
    // after a return at the start of the lower one.
    EXPECT_EQ(Send(w, twmsg::CaretLine), -1) << "a selection has no caret";
    Send(w, twmsg::SetSel, Range(8, 8));
    EXPECT_EQ(Send(w, twmsg::CaretLine), 1);
    const UId wrapped = Make("aaaa bbbb", static_cast<int16_t>(5 * advance));
    Send(wrapped, twmsg::SetSel, Range(5, 5));
    EXPECT_EQ(Send(wrapped, twmsg::CaretLine), 0);
    Send(wrapped, twmsg::SetSel, Range(6, 6));
    EXPECT_EQ(Send(wrapped, twmsg::CaretLine), 1);
}

TEST_F(TextWorldTest, StylesLaidOverRanges) {
    const UGrafColor black = Rgb(0, 0, 0), red = Rgb(255, 0, 0);
    // A toggle looks at the whole range before it decides. The style is taken off only if every
    // character has it; otherwise it is put on everywhere. The first two cases below show one
    // outcome each.
    tagUEtxtMultifontAttrs toggleBold{};
    toggleBold.mask = twattr::FontGroup | twattr::ToggleStyle;
    toggleBold.font = twdesc::Style;
    toggleBold.style = twstyle::Bold;

    {  // all bold, toggled: plain
        const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, twstyle::Bold, black)};
        const UId w = Make("bold text", 400, 0, runs, 1);
        Change(w, toggleBold, 0, 9);
        const auto r = Common(w, 0, 9);
        // The flag is checked apart from the value, because a style of 0 alone could mean either
        // that the range is plain throughout or that nothing was answered.
        EXPECT_TRUE(+r.font & twdesc::Style);
        EXPECT_EQ(r.style, 0);
    }
    {  // part bold, toggled: all bold
        const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, twstyle::Bold, black),
                                               Described(4, "Arial", 12, 0, black)};
        const UId w = Make("boldplain", 400, 0, runs, 2);
        Change(w, toggleBold, 0, 9);
        const auto r = Common(w, 0, 9);
        EXPECT_TRUE(+r.font & twdesc::Style);
        EXPECT_EQ(r.style, twstyle::Bold);
    }
    {  // bold and bold italic: bold is what they share
        const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, twstyle::Bold, black),
                                               Described(4, "Arial", 12, twstyle::Bold | twstyle::Italic, black)};
        const UId w = Make("boldbita", 400, 0, runs, 2);
        const auto r = Common(w, 0, 8);
        // The style counts as known although the runs differ. The value holds just the bits found
        // in both: Bold and Bold|Italic share Bold.
        EXPECT_TRUE(+r.font & twdesc::Style);
        EXPECT_EQ(r.style, twstyle::Bold);
        EXPECT_TRUE(+r.font & twdesc::Size);
        EXPECT_TRUE(+r.mask & twattr::Colour);
    }
    {  // a colour alone keeps both fonts
        const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, 0, black),
                                               Described(5, "Times New Roman", 14, twstyle::Italic, black)};
        const UId w = Make("sans serif", 400, 0, runs, 2);
        // Asked by font handle, so the test sees that each run keeps the very same font and not
        // only one that looks alike.
        const auto before = Styles(w, twattr::FontId | twattr::Colour);
        tagUEtxtMultifontAttrs colour{};
        colour.mask = twattr::Colour;
        colour.colour = red;
        Change(w, colour, 0, 10);
        const auto after = Styles(w, twattr::FontId | twattr::Colour);
        ASSERT_EQ(after.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            // The unary plus makes a temporary value of the field, so the macro's reference
            // parameters do not bind to the record's own member.
            EXPECT_EQ(+after[i].font, +before[i].font);
            EXPECT_EQ(after[i].colour.r, 255);
        }
        EXPECT_FALSE(Common(w, 0, 10).font & twdesc::Face);
    }
    {  // a change at the caret only sets the typing style
        const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, 0, black)};
        const UId w = Make("plain", 400, 0, runs, 1);
        // The caret has to stand at 5 before the change is sent, since the changed style is meant
        // for what is typed there next.
        Send(w, twmsg::SetSel, Range(5, 5));
        tagUEtxtMultifontAttrs bold = toggleBold;
        Change(w, bold, 5, 5);
        EXPECT_EQ(Text(w), "plain");
        // Still a single run: the bold waits with the caret and becomes a second run, starting at
        // 5, only when a character is typed.
        EXPECT_EQ(Styles(w, kDescribe).size(), 1u);
        char typed[] = "B";
        EXPECT_EQ(Send(w, twmsg::ReplaceSel, Range(0, 1), typed), 1);
        const auto list = Styles(w, kDescribe);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(+list[1].start, 5);
        EXPECT_EQ(list[1].style, twstyle::Bold);
        EXPECT_EQ(list[0].style, 0);
    }
}

// Every way of changing a font, over a range and at the caret for the next
// typed character.
TEST_F(TextWorldTest, ChangeModesOverARangeAndForTyping) {
    // Builds a change from a mode, the parts it names in sub, and values for them. Parts that sub
    // does not name must have no effect: "new size" passes style 0 and an empty face, yet the
    // expected result keeps Arial and italic.
    auto request = [](uint32_t mode, uint32_t sub, int16_t size, int16_t style, const char* face) {
        tagUEtxtMultifontAttrs r{};
        r.mask = twattr::FontGroup | mode;
        r.font = sub;
        r.size = size;
        r.style = style;
        std::strncpy(r.face, face, sizeof r.face - 1);
        return r;
    };
    // Every case starts from Arial 12 italic, and the face, size and style given are what must
    // come out. A relative size adds, 12 + 2 = 14. Style bits without a mode are added to those
    // present, SetStyle replaces them all, and ToggleStyle touches only the bits it names, so
    // toggling bold leaves italic standing.
    const struct {
        const char* name;
        tagUEtxtMultifontAttrs change;
        const char* face;
        int16_t size, style;
    } cases[] = {
        {"relative size", request(twattr::RelativeSize, twdesc::Size, 2, 0, ""), "Arial", 14, twstyle::Italic},
        {"new size", request(0, twdesc::Size, 9, 0, ""), "Arial", 9, twstyle::Italic},
        {"new face", request(0, twdesc::Face, 0, 0, "Courier New"), "Courier New", 12, twstyle::Italic},
        {"whole font", request(twattr::ReplaceFont, 7, 10, twstyle::Bold, "Courier New"), "Courier New", 10, twstyle::Bold},
        {"exact style", request(twattr::SetStyle, twdesc::Style, 0, twstyle::Bold, ""), "Arial", 12, twstyle::Bold},
        {"toggled italic", request(twattr::ToggleStyle, twdesc::Style, 0, twstyle::Italic, ""), "Arial", 12, 0},
        {"toggled bold", request(twattr::ToggleStyle, twdesc::Style, 0, twstyle::Bold, ""), "Arial", 12,
         twstyle::Bold | twstyle::Italic},
        {"added underline", request(0, twdesc::Style, 0, twstyle::Underline, ""), "Arial", 12,
         twstyle::Italic | twstyle::Underline},
    };
    const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, twstyle::Italic, Rgb(0, 0, 0))};
    for (const auto& k : cases) {
        const UId range = Make("styled", 400, 0, runs, 1);
        Change(range, k.change, 0, 6);
        auto list = Styles(range, kDescribe);
        ASSERT_EQ(list.size(), 1u) << k.name;
        EXPECT_STREQ(list[0].face, k.face) << k.name;
        EXPECT_EQ(list[0].size, k.size) << k.name;
        EXPECT_EQ(list[0].style, k.style) << k.name;

        // The same change again in a fresh world, this time at the caret. The typed X must end up
        // in the style that the range got above, so both ways of applying a change are held to one
        // result.
        const UId typing = Make("styled", 400, 0, runs, 1);
        Send(typing, twmsg::SetSel, Range(6, 6));
        Change(typing, k.change, 6, 6);
        EXPECT_EQ(Styles(typing, kDescribe).size(), 1u) << k.name << ": the text keeps its style";
        char key[] = "X";
        Send(typing, twmsg::ReplaceSel, Range(0, 1), key);
        list = Styles(typing, kDescribe);
        ASSERT_EQ(list.size(), 2u) << k.name;
        EXPECT_EQ(+list[1].start, 6);
        EXPECT_STREQ(list[1].face, k.face) << k.name;
        EXPECT_EQ(list[1].size, k.size) << k.name;
        EXPECT_EQ(list[1].style, k.style) << k.name;
    }

    // A font given by id over a range is the world's from then on.
    UFontDesc desc{"Times New Roman", kUFontSizeInPoints | 16, 700, 0};
    tagUEtxtMultifontAttrs byId{};
    byId.mask = twattr::FontId;
    // The test never releases this font. Once laid over the range it is the world's to release,
    // and the counts in TearDown would show it if it were kept or released twice.
    byId.font = UFONTCREATE(c, 4, dc, &desc, 0x90102);
    ASSERT_NE(byId.font, 0u);
    const UId w = Make("styled", 400, 0, runs, 1);
    Change(w, byId, 2, 4);
    const auto ids = Styles(w, twattr::FontId);
    // Laying a font over characters 2 and 3 splits the single run in three: 0 to 1, 2 to 3 and 4
    // to 5. The outer two still share one font handle.
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(+ids[1].font, byId.font);
    EXPECT_EQ(+ids[1].start, 2);
    EXPECT_EQ(+ids[2].start, 4);
    EXPECT_EQ(+ids[2].font, +ids[0].font);
}

// With a measuring context, every style's lines are measured in it, the
// world's default style as well: text typed in the default font lies on the
// same lines as the same font given as a run.
TEST_F(TextWorldTest, TheDefaultStyleIsMeasuredInTheMeasuringContextAsEveryOtherStyleIs) {
    // Measured as a printer sets it: in points, here with the screen's
    // pixels as the device units.
    const UId measure = UWNDOPENSCREENDC(c);
    ASSERT_NE(measure, 0u);
    UGrafCoords points{};
    points.mode = 2;
    // A 16.16 fixed-point factor: 96/72 is 1.3333, stored as 87381. At that scale 12 points come
    // to 16 device pixels.
    points.hScale = points.vScale = static_cast<UFixed>(96.0 / 72.0 * 65536.0);
    ASSERT_TRUE(UGRAFSETATTRS(c, measure, 0, ugrafattr::Coords, 7, &points));
    // Creates a new font on each call, because each world takes over the one it is given and a
    // shared handle would be released by both.
    auto font = [&] {
        UFontDesc desc{"Arial", kUFontSizeInPoints | 12, 400, 0};
        return UFONTCREATE(c, 4, dc, &desc, 0x90102);
    };
    // The height of the first line of a fresh world holding "Start". With a run, the text is
    // styled by that record; without one, it stands in the default font. A measuring context of 0
    // leaves the world to measure on the screen.
    auto lineHeight = [&](UId measuring, UId defaultFont, const tagUEtxtMultifontAttrs* run) {
        TWDefaultAttrs d{};
        d.font = defaultFont;  // the world takes it over
        TWCreateInfo info{};
        info.view = URect{10, 20, 400, 400};
        info.defaults = &d;
        info.measureDC = measuring;
        const std::string text = "Start";
        info.text = text.data();
        info.textLength = static_cast<int32_t>(text.size());
        info.styles = run;
        info.styleBytes = run ? kTWAttrsBytes : 0;
        const UId w = UTWNEW(c, 0, dc, &info, 0, 0);
        EXPECT_NE(w, 0u) << c.code;
        worlds.push_back(w);
        URect r{};
        Send(w, twmsg::LineRect, 0, &r);
        return r.bottom - r.top;
    };
    const tagUEtxtMultifontAttrs asRun = Described(0, "Arial", 12, 0, Rgb(0, 0, 0));
    const int32_t inRun = lineHeight(measure, 0, &asRun);
    EXPECT_EQ(lineHeight(measure, font(), nullptr), inRun);
    // Without this the check above would prove little: if both contexts gave the same height, a
    // default font measured on the screen would pass as well.
    EXPECT_NE(lineHeight(0, font(), nullptr), inRun) << "the measuring context measures unlike the screen";
    // These worlds were given the measuring context, so they go before it is closed. The list is
    // emptied for TearDown's sake.
    for (UId w : worlds) UTWDESTROY(c, w, 0);
    worlds.clear();
    UWNDCLOSESCREENDC(c, measure);
}

TEST_F(TextWorldTest, InsertedRecordsComeBackFromTheStyleList) {
    const tagUEtxtMultifontAttrs runs[] = {Described(5, "Arial", 12, 0, Rgb(0, 0, 255)),  // the first starts at 0 whatever it says
                                           Described(4, "Times New Roman", 14, twstyle::Italic, Rgb(255, 0, 0)),
                                           Described(9, "Courier New", 10, twstyle::Bold | twstyle::Underline, Rgb(0, 128, 0))};
    const UId w = Make("", 400);
    TWInsertInfo ins{3, "one two three", 13, runs, 3 * kTWAttrsBytes};
    EXPECT_EQ(Send(w, twmsg::InsertStyled, 0, &ins), 13);
    EXPECT_EQ(Text(w), "one two three");
    const auto list = Styles(w, kDescribe);
    ASSERT_EQ(list.size(), 3u);
    // The first record's 5 became 0; the other two starts stand as they were given.
    const int32_t starts[] = {0, 4, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(+list[i].start, starts[i]);
        EXPECT_STREQ(list[i].face, runs[i].face);
        EXPECT_EQ(list[i].size, runs[i].size);
        EXPECT_EQ(list[i].style, runs[i].style);
        EXPECT_EQ(std::memcmp(&list[i].colour, &runs[i].colour, 4), 0);
        EXPECT_EQ(+list[i].font, twdesc::Size | twdesc::Style | twdesc::Face);
    }
    // The end of a record is its last character, not the one after it: 13 characters end at 12.
    EXPECT_EQ(+list[2].end, 12);

    // The records read back insert the same runs again.
    const UId copy = Make("", 400);
    TWInsertInfo again{3, "one two three", 13, list.data(), 3 * kTWAttrsBytes};
    Send(copy, twmsg::InsertStyled, 0, &again);
    const auto list2 = Styles(copy, kDescribe);
    ASSERT_EQ(list2.size(), 3u);
    // Whole records are compared byte for byte, including what follows the terminator of the face
    // name. Both lists were read into zeroed vectors, so leftover memory cannot make them differ.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&list[i], &list2[i], kTWAttrsBytes), 0) << i;

    std::vector<TWRunMetrics> metrics(3);
    EXPECT_EQ(Send(w, twmsg::Metrics, Range(2, 10), metrics.data()), 3 * 8);
    EXPECT_EQ(metrics[0].start, 0);
    // Starts are counted from the beginning of the range asked for. The range begins at 2, inside
    // the first run, which therefore reports 0; the second run, at 4 in the text, reports 2.
    EXPECT_EQ(metrics[1].start, 2);
    EXPECT_GT(metrics[1].lineHeight, metrics[2].lineHeight);
}

TEST_F(TextWorldTest, RecordStartsGoingBackwardsNeitherRepeatNorSkip) {
    const UGrafColor k = Rgb(0, 0, 0);
    // The third record starts before the second. The second then covers nothing, as the next start
    // is not beyond its own, and the third takes over from 5, where the text had got to. What
    // comes out is size 12 for 0 to 4, 16 for 5 to 7 and 18 for 8 and 9.
    const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, 0, k), Described(5, "Arial", 14, 0, k),
                                           Described(3, "Arial", 16, 0, k), Described(8, "Arial", 18, 0, k)};
    const UId w = Make("", 400);
    TWInsertInfo ins{3, "0123456789", 10, runs, 4 * kTWAttrsBytes};
    EXPECT_EQ(Send(w, twmsg::InsertStyled, 0, &ins), 10);
    EXPECT_EQ(Text(w), "0123456789");
    const auto list = Styles(w, kDescribe);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(+list[0].start, 0);
    EXPECT_EQ(list[0].size, 12);
    EXPECT_EQ(+list[1].start, 5);
    EXPECT_EQ(list[1].size, 16);
    EXPECT_EQ(+list[2].start, 8);
    EXPECT_EQ(list[2].size, 18);
}

TEST_F(TextWorldTest, PageFittingPlacesAFirstLineTallerThanThePage) {
    const UId w = Make("a\rb\rc", 200);
    URect line{};
    Send(w, twmsg::LineRect, 0, &line);
    const int16_t h = static_cast<int16_t>(line.bottom - line.top);
    TWPageInfo page{};
    // Keeps the lines as they are laid out in the view. Left at 0, as in the second half of this
    // test, the text is laid out again at the page's width.
    page.keepWidth = 1;
    page.measureOnly = 1;
    page.page = URect{0, 0, 200, static_cast<int16_t>(h / 2)};
    Send(w, twmsg::FitPage, 0, &page);
    EXPECT_EQ(page.line, 1);
    EXPECT_EQ(page.atEnd, 0);
    EXPECT_EQ(page.used.bottom, h);
    page.page.bottom = static_cast<int16_t>(2 * h);
    Send(w, twmsg::FitPage, 0, &page);
    EXPECT_EQ(page.line, 3);
    EXPECT_EQ(page.atEnd, 1);
    EXPECT_EQ(page.used.bottom, 2 * h);

    // A page of another width lays the text out at it, and the end of the
    // pages gives the old width back.
    const UId narrow = Make("aaaa bbbb", static_cast<int16_t>(20 * advance));
    // This record must be kept until EndPages, since savedWidth in it is how the view's own width
    // comes back. Twenty characters hold "aaaa bbbb" on one line; five break it in two.
    TWPageInfo p2{};
    p2.measureOnly = 1;
    p2.page = URect{0, 0, static_cast<int16_t>(5 * advance), 1000};
    Send(narrow, twmsg::FitPage, 0, &p2);
    EXPECT_EQ(Send(narrow, twmsg::LineCount), 2);
    EXPECT_EQ(p2.savedWidth, 20 * advance);
    Send(narrow, twmsg::EndPages, 0, &p2);
    EXPECT_EQ(Send(narrow, twmsg::LineCount), 1);
}

TEST_F(TextWorldTest, AWorldHoldsAtMostItsLimitOfCharacters) {
    const std::string big(kTWMaxText - 7, 'x');
    const UId w = Make(big, 400);
    Send(w, twmsg::SetSel, Range(100, 100));
    char more[20];
    std::memset(more, 'y', sizeof more);
    // There is room for 7 more characters, so 7 of the 20 go in and the answer says so. The rest
    // is dropped, the selection stands after the part that was taken, and the text behind it is
    // intact, as the x after seven y's shows.
    EXPECT_EQ(Send(w, twmsg::ReplaceSel, Range(0, 20), more), 7);
    const std::string text = Text(w);
    ASSERT_EQ(text.size(), static_cast<size_t>(kTWMaxText));
    EXPECT_EQ(text.substr(100, 8), "yyyyyyyx");
    EXPECT_EQ(Send(w, twmsg::GetSel), Range(107, 107));
    const auto list = Styles(w, kDescribe);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(+list[0].end, kTWMaxText - 1);
    // A full world takes nothing more and answers 0.
    EXPECT_EQ(Send(w, twmsg::ReplaceSel, Range(0, 1), more), 0);
}

TEST_F(TextWorldTest, AWordOfAnyLengthIsCutAtEveryLine) {
    // Far wider than 16 bits can tell: the word is measured in pieces.
    const UId w = Make(std::string(kTWMaxText - 1, 'w'), static_cast<int16_t>(50 * advance));
    const auto starts = Starts(w);
    // The division rounded up: 50 characters to a line, and one more line for the rest.
    ASSERT_EQ(starts.size(), static_cast<size_t>((kTWMaxText - 1 + 49) / 50));
    // An assertion, so that a wrong break stops the test at the first line and does not report
    // every later one.
    for (size_t i = 0; i < starts.size(); ++i) ASSERT_EQ(starts[i], static_cast<int32_t>(50 * i));
    // The last line holds what is left over. This works because the length is not a multiple of
    // 50; if it were, the remainder would be 0 while the last line was full.
    EXPECT_EQ(Widths(w).back(), (kTWMaxText - 1) % 50 * advance);
}

TEST_F(TextWorldTest, HeightsPastTheLargestCoordinateStopThere) {
    std::string lines;
    for (int i = 0; i < 8000; ++i) lines += "a\r";
    const UId w = Make(lines, 200);
    URect last{}, perceived{};
    EXPECT_EQ(Send(w, twmsg::LineRect, 7999, &last), 7999);
    // kTWMaxText serves as the largest coordinate as well as the largest text length. Lines past
    // it are all held at that bottom edge instead of wrapping round to negative values.
    EXPECT_EQ(last.bottom, kTWMaxText);
    EXPECT_LE(last.top, last.bottom);
    EXPECT_TRUE(UTWGETATTR(c, w, dc, 8, &perceived, 8));
    EXPECT_EQ(perceived.bottom, kTWMaxText);
    const auto v = static_cast<uint32_t>(Send(w, twmsg::CharToLoc, 15998));
    EXPECT_EQ(static_cast<int16_t>(v >> 16), kTWMaxText);
}

TEST_F(TextWorldTest, AKeyInTheMiddleRedrawsAtMostThreeLines) {
    std::string text;
    // Each paragraph is four times "word " and "ending\r": 26 characters before the return, which
    // fits a line of 30. Position 1500 lies in the fourth word of a paragraph. Typing there soon
    // overfills the line, at the fifth key with 31 characters, so the run covers keys that move a
    // word down as well as keys that do not.
    for (int i = 0; i < 600; ++i) text += (i % 5 == 4) ? "ending\r" : "word ";
    const UId w = Make(text, static_cast<int16_t>(30 * advance));
    Send(w, twmsg::SetSel, Range(1500, 1500));
    for (int k = 0; k < 40; ++k) {
        char key = k % 6 == 5 ? ' ' : 'k';
        ASSERT_EQ(Send(w, twmsg::ReplaceSel, Range(0, 1), &key), 1);
        textworld::TextSession t(c, w);
        const textworld::MFTextStore& s = t.store();
        const int32_t from = textworld::MFStartCharToLine(s, s.changedFirst, nullptr);
        // The last changed character is changedFirst + changedCount - 1. With a count of 0 that
        // would fall before the first, so the maximum keeps the range at one line.
        const int32_t to = textworld::MFStartCharToLine(s, std::max(s.changedFirst, s.changedFirst + s.changedCount - 1), nullptr);
        EXPECT_LE(to - from + 1, 3) << "key " << k;
    }
}

TEST_F(TextWorldTest, AStaleOrForeignHandleIsAnsweredWithNothing) {
    const UId w = Make("text", 400);
    UTWSETUSERDATA(c, w, 77);
    EXPECT_EQ(UTWGETUSERDATA(c, w), 77);
    EXPECT_EQ(UTWSETMEASUREDC(c, w, dc), 1);
    EXPECT_EQ(UTWGETMEASUREDC(c, w), dc);
    // The list is emptied first, because the world is destroyed right here. The first destroy
    // answers 1; the loop below expects 0 for the same handle.
    worlds.clear();
    EXPECT_EQ(UTWDESTROY(c, w, 0), 1);
    const UId block = UMEMALLOC(c, 0, 4096);
    // Four kinds of wrong handle: a world already destroyed, a memory block that was never a
    // world, zero, and a handle of another kind of object.
    for (UId bad : {w, block, UId{0}, dc}) {
        EXPECT_EQ(Send(bad, twmsg::LineCount), 0);
        EXPECT_EQ(UTWGETUSERDATA(c, bad), 0);
        EXPECT_EQ(UTWSETUSERDATA(c, bad, 5), 0);
        EXPECT_EQ(UTWGETMEASUREDC(c, bad), 0u);
        EXPECT_EQ(UTWDESTROY(c, bad, 0), 0);
        uint32_t v = 0;
        EXPECT_FALSE(UTWGETATTR(c, bad, dc, 1, &v, 4));
    }
    UMEMFREE(c, block);
}

// An edit whose table cannot grow leaves the world as it was.
TEST_F(TextWorldTest, AnEditThatCannotGrowItsTablesChangesNothing) {
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word" + std::to_string(i) + (i % 7 == 6 ? "\r" : " ");
    const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, 0, Rgb(0, 0, 0)),
                                           Described(40, "Arial", 12, twstyle::Bold, Rgb(0, 0, 0)),
                                           Described(90, "Arial", 14, 0, Rgb(0, 0, 0))};
    bool failedOnce = false;
    // Each pass makes a fresh world and lets a later growth fail, so the failure strikes the
    // insertion at different points.
    for (int nth = 1; nth <= 8; ++nth) {
        const UId w = Make("start end", static_cast<int16_t>(12 * advance));
        Send(w, twmsg::SetSel, Range(6, 6));
        const std::vector<int32_t> starts = Starts(w);
        toolkit::testing::setFailureSetting(("UMEMSETSIZE:2049:" + std::to_string(nth)).c_str());
        // Counting starts anew here, after the world has been made and its caret set, so that nth
        // refers to the insertion alone.
        toolkit::testing::resetFailureCounts();
        TWInsertInfo ins{3, longText.data(), static_cast<int32_t>(longText.size()), runs, 3 * kTWAttrsBytes};
        // The answer is the number of characters that went in, which may be less than the whole
        // text, as it is inserted in pieces.
        const auto grew = Send(w, twmsg::InsertStyled, 0, &ins);
        // Switched off before anything is checked, so that the queries and the full layout below
        // run without forced failures.
        toolkit::testing::setFailureSetting(nullptr);
        const std::string text = Text(w);
        if (grew == static_cast<intptr_t>(longText.size())) {
            EXPECT_EQ(text, "start " + longText + "end") << nth;
        } else {
            failedOnce = true;
            // Pieces inserted before the failure stay; the one that failed left nothing behind.
            EXPECT_EQ(text, "start " + longText.substr(0, static_cast<size_t>(grew)) + "end") << nth;
            EXPECT_EQ(Send(w, twmsg::GetSel), Range(6 + static_cast<int32_t>(grew), 6 + static_cast<int32_t>(grew)));
        }
        // Whatever happened, the layout is the one a full layout gives.
        const std::vector<int32_t> now = Starts(w);
        TWRectsInfo again{4, {}, {}};
        Send(w, twmsg::Resize, 0, &again);
        EXPECT_EQ(Starts(w), now) << nth;
        if (grew == 0) {
            EXPECT_EQ(now, starts) << nth;
        }
    }
    // Guards the test itself: if no pass hit the failure, the branch for it was never tried.
    EXPECT_TRUE(failedOnce);
}

TEST_F(TextWorldTest, LiberationSansBreaksWhereTheToolkitMeasures) {
    // Real font measurements from here on, so advance, which SetUp took from the fake fonts, is
    // not used in this test.
    unsetenv("VELTRANE_FAKE_FONTS");
    if (!QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))) GTEST_SKIP() << "no Liberation Sans";
    const std::string text = "The quick brown fox jumps over the lazy dog while seven wizards quietly hex a jovial sphinx";
    const int16_t width = 150;
    const tagUEtxtMultifontAttrs runs[] = {Described(0, "Arial", 12, 0, Rgb(0, 0, 0))};
    const UId w = Make(text, width, 0, runs, 1);
    UFontDesc desc{"Arial", kUFontSizeInPoints | 12, 400, 0};
    const UId font = UFONTCREATE(c, 4, dc, &desc, 0x90102);
    ASSERT_NE(font, 0u);
    UGrafText attrs{};
    attrs.font = font;
    UGRAFSETATTRS(c, dc, 0, ugrafattr::Text, 0x18, &attrs);
    // The width in pixels of n characters from the given position, in the font just set on the
    // context.
    auto measure = [&](size_t from, size_t n) {
        int16_t wd = 0, h = 0;
        UGRAFMEASURETEXT(c, dc, text.data() + from, static_cast<int32_t>(n), &wd, &h, 0, 0);
        return wd;
    };
    // Greedy breaking at blanks, with the toolkit's widths of each word.
    std::vector<int32_t> expected{0};
    size_t lineStart = 0, p = 0;
    while (p < text.size()) {
        size_t wordEnd = text.find(' ', p);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        // The width runs from the line's start to the end of the word, without the blank after it,
        // so a blank alone never forces a break. The first word of a line is exempt, since moving
        // it down would only record the same start again.
        if (p > lineStart && measure(lineStart, wordEnd - lineStart) > width) {
            expected.push_back(static_cast<int32_t>(p));
            lineStart = p;
        }
        // Steps over the blank. After the last word this gives one more than the text length,
        // which ends the loop.
        p = wordEnd + 1;
    }
    EXPECT_EQ(Starts(w), expected);
    // No world was given this font, so the test has to release it or the counts in TearDown would
    // be off.
    UFONTRELEASE(c, font);
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
}

// ---------------------------------------------------------------------------
// The model: every character with the style it should have.

struct CharStyle {
    std::string face;
    int size = 0;
    bool bold = false, italic = false;
    // Red stands for the whole colour: the random run keeps green and blue at 0 and never
    // underlines, so the model does not track those.
    uint8_t red = 0;
    bool operator==(const CharStyle&) const = default;
};

// What the world should hold. The text and the styles are parallel, one style for each character,
// so every edit of one needs the same edit of the other. The typing style has a meaning only while
// typingPending is set.
struct Model {
    std::string text;
    std::vector<CharStyle> styles;
    CharStyle defaultStyle;
    bool typingPending = false;
    CharStyle typing;
};

// Reduces a record to what the model tracks. It needs one in the described form, because face,
// size, style and colour are read straight from its fields.
CharStyle StyleOf(const tagUEtxtMultifontAttrs& r) {
    return CharStyle{r.face, r.size, (r.style & twstyle::Bold) != 0, (r.style & twstyle::Italic) != 0, r.colour.r};
}

// Adds to the plain fixture two checks for after each edit: ExpectMatches compares what the
// messages report with the model, and ExpectSound opens the store and examines its tables. Lines
// takes the copy of the line table that ExpectSound needs from before the edit.
class TextWorldModel : public TextWorldTest {
protected:
    // The world's characters and styles as the widget reports them.
    void ExpectMatches(UId w, const Model& m, int step) {
        // Comes first, because the styles below are compared by character position, which makes
        // sense only if both texts are the same.
        ASSERT_EQ(Text(w), m.text) << "step " << step;
        if (m.text.empty()) return;
        const auto list = Styles(w, kDescribe);
        std::vector<CharStyle> per(m.text.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const size_t from = static_cast<size_t>(list[i].start);
            // A record reaches up to the start of the next one, the last to the end of the text.
            // Characters no record covers keep an empty style, which then fails the comparison.
            const size_t to = i + 1 < list.size() ? static_cast<size_t>(list[i + 1].start) : m.text.size();
            for (size_t k = from; k < to && k < per.size(); ++k) per[k] = StyleOf(list[i]);
        }
        for (size_t k = 0; k < per.size(); ++k) ASSERT_EQ(per[k], m.styles[k]) << "step " << step << " char " << k;
    }

    // The store's own bookkeeping: runs cover the text in order, every style
    // record counts its runs (and nothing else), no two records in use are
    // equal, and the lines are those a full layout makes.
    // With before, the step was one edit of the store, whose changed range
    // must hold every line it changed.
    void ExpectSound(UId w, int step, const std::vector<textworld::MFLineRec>* before, int32_t delta) {
        std::vector<textworld::MFLineRec> lines;
        int32_t changedFirst = 0, changedCount = 0;
        {
            // The session sits in its own block, so it has ended before the resize is sent further
            // down.
            textworld::TextSession t(c, w);
            ASSERT_TRUE(t.ok());
            const textworld::MFTextStore& s = t.store();
            ASSERT_GE(s.runCount, 1);
            EXPECT_EQ(s.runs[0].first, 0);
            // The run table has one closing entry after the last run, at length + 1. It lets the
            // loop below read the next start for the last run too, and it gives an empty text one
            // run from 0 to 1.
            EXPECT_EQ(s.runs[s.runCount].first, s.length + 1) << "step " << step;
            std::vector<int32_t> uses(static_cast<size_t>(s.styleCount));
            for (int32_t r = 0; r < s.runCount; ++r) {
                // Strictly rising starts also mean that there are no empty runs.
                EXPECT_LT(s.runs[r].first, s.runs[r + 1].first) << "step " << step << " run " << r;
                ++uses[static_cast<size_t>(s.runs[r].style)];
            }
            for (int32_t i = 0; i < s.styleCount; ++i) {
                // A count below zero is read as unused, so such a record must have no runs.
                EXPECT_EQ(std::max(0, s.styles[i].uses), uses[static_cast<size_t>(i)]) << "step " << step << " style " << i;
                for (int32_t j = i + 1; j < s.styleCount; ++j)
                        if (s.styles[i].uses > 0 && s.styles[j].uses > 0) {
                        EXPECT_FALSE(textworld::EqualStyle(s.styles[i].style, s.styles[j].style)) << "step " << step;
                    }
            }
            // Copied with the closing entry after the last line. This is the layout as the edit
            // left it, to be held against the full one below.
            lines.assign(s.lines, s.lines + s.lineCount + 1);
            changedFirst = s.changedFirst;
            changedCount = s.changedCount;
            // Lines wholly before the changed range stand where they stood (a
            // line may end earlier: its characters do not move).
            for (int32_t i = 0; before && i < s.lineCount && s.lines[i + 1].first <= changedFirst && s.length > 0; ++i) {
                ASSERT_LT(static_cast<size_t>(i), before->size());
                // Start and height must agree, but not the width, since a line in front of the
                // change may have lost a word to the next one.
                EXPECT_EQ(s.lines[i].first, (*before)[static_cast<size_t>(i)].first) << "step " << step;
                EXPECT_EQ(s.lines[i].height, (*before)[static_cast<size_t>(i)].height) << "step " << step;
            }
            // Lines wholly after it are the old ones moved on.
            for (int32_t i = 0; before && i < s.lineCount && s.length > 0; ++i) {
                if (s.lines[i].first < changedFirst + changedCount || changedCount == 0) continue;
                bool found = false;
                // Every old line is searched, not the one of the same number, because the edit may
                // have added or removed lines above. With a delta of 3, an old line at 40 must now
                // stand at 43 with the same width and height.
                for (const auto& old : *before)
                    if (old.first + delta == s.lines[i].first && old.width == s.lines[i].width && old.height == s.lines[i].height)
                        found = true;
                EXPECT_TRUE(found) << "step " << step << " line " << i << " changed outside the changed range";
            }
        }
        // Has the world lay out all its lines again; the loop below then compares them with the
        // copy, closing entry included.
        TWRectsInfo again{4, {}, {}};
        Send(w, twmsg::Resize, 0, &again);
        textworld::TextSession t(c, w);
        const textworld::MFTextStore& s = t.store();
        ASSERT_EQ(static_cast<size_t>(s.lineCount + 1), lines.size()) << "step " << step;
        for (int32_t i = 0; i <= s.lineCount; ++i) {
            EXPECT_EQ(s.lines[i].first, lines[static_cast<size_t>(i)].first) << "step " << step << " line " << i;
            EXPECT_EQ(s.lines[i].width, lines[static_cast<size_t>(i)].width) << "step " << step << " line " << i;
            EXPECT_EQ(s.lines[i].height, lines[static_cast<size_t>(i)].height) << "step " << step << " line " << i;
        }
    }

    // A copy, not a pointer, since the next edit changes the table itself. It includes the closing
    // entry after the last line.
    std::vector<textworld::MFLineRec> Lines(UId w) {
        textworld::TextSession t(c, w);
        const textworld::MFTextStore& s = t.store();
        return {s.lines, s.lines + s.lineCount + 1};
    }
};

TEST_F(TextWorldModel, RandomEditsKeepEveryCharacterAndTheStoreSound) {
    // The seed is fixed, so a failing step can be reached again. The generator's sequence is set
    // by the C++ standard, and pick takes a plain remainder, whereas the library's distributions
    // may differ between implementations.
    std::mt19937 rng(20261227);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const int16_t sizes[] = {9, 12, 18};

    const tagUEtxtMultifontAttrs first[] = {Described(0, "Arial", 12, 0, Rgb(0, 0, 0))};
    const std::string start = "The text world starts here\rwith two lines";
    const UId w = Make(start, static_cast<int16_t>(18 * advance), 0, first, 1);
    Model m;
    m.text = start;
    m.styles.assign(start.size(), CharStyle{"Arial", 12, false, false, 0});
    {
        // Text that is typed into an emptied world takes the system font, so its description is
        // read here. The mask on the size drops the flag bits kept above the number, and a weight
        // over 400 counts as bold.
        UFontDesc sys{};
        UFONTGETLOGATTRS(c, 0, &sys);
        m.defaultStyle = CharStyle{sys.face, sys.size & 0xFFFF, sys.weight > 400, false, 0};
    }
    auto randomText = [&] {
        std::string s;
        // One text in five may be up to 40 characters long, enough to span several lines of 18;
        // the others have at most 6.
        const int n = 1 + pick(pick(5) == 0 ? 40 : 6);
        for (int i = 0; i < n; ++i) {
            const int k = pick(12);
            s += k == 0 ? ' ' : k == 1 && pick(3) == 0 ? '\r' : static_cast<char>('a' + pick(26));
        }
        return s;
    };
    auto randomStyle = [&] {
        return CharStyle{faces[pick(3)], sizes[pick(3)], pick(2) == 0, pick(3) == 0, static_cast<uint8_t>(pick(2) * 200)};
    };
    auto record = [](int32_t at, const CharStyle& s) {
        return Described(at, s.face.c_str(), static_cast<int16_t>(s.size),
                         static_cast<int16_t>((s.bold ? twstyle::Bold : 0) | (s.italic ? twstyle::Italic : 0)),
                         Rgb(s.red, 0, 0));
    };
    // Where plain typing takes its style from.
    auto joiningStyle = [&](size_t pos) {
        // Typed text takes the style of the character before it, and at the very start that of the
        // first character. The model must already have lost the replaced selection when this is
        // asked.
        if (m.text.empty()) return m.defaultStyle;
        return m.styles[pos > 0 ? pos - 1 : 0];
    };
    auto deleteRange = [&](size_t a, size_t b) {
        m.text.erase(a, b - a);
        m.styles.erase(m.styles.begin() + static_cast<long>(a), m.styles.begin() + static_cast<long>(b));
        // A deletion that empties the text also drops a waiting typing style, so the next text
        // comes in the default style.
        if (a != b && m.text.empty()) m.typingPending = false;
    };

    for (int step = 0; step < 400; ++step) {
        const size_t len = m.text.size();
        size_t a = len ? static_cast<size_t>(pick(static_cast<int>(len) + 1)) : 0;
        size_t b = len ? static_cast<size_t>(pick(static_cast<int>(len) + 1)) : 0;
        if (a > b) std::swap(a, b);
        // Makes carets common; random ends would seldom meet by themselves.
        if (pick(3) == 0) b = a;
        // Taken before the edit, so that ExpectSound can tell which lines moved and which changed.
        const std::vector<textworld::MFLineRec> before = Lines(w);
        const int kind = pick(10);
        int32_t delta = 0;
        // Set when the step counts as one edit of the store. Only then does ExpectSound hold the
        // changed range against the lines from before.
        bool single = false;
        if (kind < 3) {  // typing or pasting over the selection
            Send(w, twmsg::SetSel, Range(static_cast<int32_t>(a), static_cast<int32_t>(b)));
            std::string s = randomText();
            deleteRange(a, b);
            // Read after the deletion, which may just have dropped the typing style. One insertion
            // uses the style up, so the flag is cleared below.
            const bool typed = m.typingPending;
            single = a == b;
            const CharStyle join = typed ? m.typing : joiningStyle(a);
            if (typed) m.typingPending = false;
            // The message takes a writable buffer, so it gets a copy and the model is updated from
            // the untouched string.
            std::string buf = s;
            EXPECT_EQ(Send(w, twmsg::ReplaceSel, Range(0, static_cast<int32_t>(buf.size())), buf.data()),
                      static_cast<intptr_t>(s.size()));
            m.text.insert(a, s);
            m.styles.insert(m.styles.begin() + static_cast<long>(a), s.size(), join);
            delta = static_cast<int32_t>(s.size()) - static_cast<int32_t>(b - a);
        } else if (kind < 5) {  // styled text over the selection
            Send(w, twmsg::SetSel, Range(static_cast<int32_t>(a), static_cast<int32_t>(b)));
            const std::string s = randomText();
            std::vector<tagUEtxtMultifontAttrs> recs;
            std::vector<CharStyle> per;
            const int pieces = 1 + pick(3);
            for (int p = 0; p < pieces; ++p) {
                // Cuts the text into nearly equal pieces: 7 characters in 3 pieces start at 0, 2
                // and 4. With fewer characters than pieces some starts coincide, and then the last
                // record at a position is the one that counts, in the model as in the world.
                const int32_t at = static_cast<int32_t>(s.size() * static_cast<size_t>(p) / static_cast<size_t>(pieces));
                const CharStyle st = randomStyle();
                recs.push_back(record(at, st));
                const size_t to = s.size() * static_cast<size_t>(p + 1) / static_cast<size_t>(pieces);
                while (per.size() < to) per.push_back(st);
            }
            deleteRange(a, b);
            TWInsertInfo ins{3, s.data(), static_cast<int32_t>(s.size()), recs.data(),
                             static_cast<int32_t>(recs.size()) * kTWAttrsBytes};
            EXPECT_EQ(Send(w, twmsg::InsertStyled, 0, &ins), static_cast<intptr_t>(s.size()));
            // The records bring their own styles, so a waiting typing style is neither used nor
            // cleared here.
            m.text.insert(a, s);
            m.styles.insert(m.styles.begin() + static_cast<long>(a), per.begin(), per.end());
            delta = static_cast<int32_t>(s.size()) - static_cast<int32_t>(b - a);
        } else if (kind < 6) {  // deleting the selection
            Send(w, twmsg::SetSel, Range(static_cast<int32_t>(a), static_cast<int32_t>(b)));
            Send(w, twmsg::DeleteSel);
            // Deleting nothing or the whole text is left out of the comparison with the old lines.
            single = a < b && !(a == 0 && b == len);
            deleteRange(a, b);
            delta = -static_cast<int32_t>(b - a);
        } else if (kind < 9 && a < b) {  // restyling a range
            // Needs a real range; the same kinds with an empty one fall through to the change at
            // the caret below.
            tagUEtxtMultifontAttrs rec{};
            const int what = pick(4);
            if (what == 0) {
                rec.mask = twattr::FontGroup | twattr::ToggleStyle;
                rec.font = twdesc::Style;
                rec.style = twstyle::Bold;
                // The toggle rule worked out on the model: bold comes off only if all characters
                // from a to b have it, and otherwise goes on for all of them.
                bool all = true;
                for (size_t k = a; k < b; ++k) all = all && m.styles[k].bold;
                for (size_t k = a; k < b; ++k) m.styles[k].bold = !all;
            } else if (what == 1) {
                rec.mask = twattr::FontGroup;
                rec.font = twdesc::Style;
                rec.style = twstyle::Italic;
                for (size_t k = a; k < b; ++k) m.styles[k].italic = true;
            } else if (what == 2) {
                rec.mask = twattr::FontGroup;
                rec.font = twdesc::Size;
                rec.size = sizes[pick(3)];
                for (size_t k = a; k < b; ++k) m.styles[k].size = rec.size;
            } else {
                rec.mask = twattr::Colour;
                rec.colour = Rgb(static_cast<uint8_t>(pick(2) * 200), 0, 0);
                for (size_t k = a; k < b; ++k) m.styles[k].red = rec.colour.r;
            }
            Change(w, rec, static_cast<int32_t>(a), static_cast<int32_t>(b));
        } else {  // a style change at the caret
            Send(w, twmsg::SetSel, Range(static_cast<int32_t>(a), static_cast<int32_t>(a)));
            // Builds on a typing style that is already waiting, so changes add up: a size of 18
            // followed by a red of 200 gives both to the next typed text. The model keeps it
            // through later moves of the selection.
            CharStyle base = m.typingPending ? m.typing : joiningStyle(a);
            tagUEtxtMultifontAttrs rec{};
            if (pick(2) == 0) {
                rec.mask = twattr::FontGroup;
                rec.font = twdesc::Size;
                rec.size = sizes[pick(3)];
                base.size = rec.size;
            } else {
                rec.mask = twattr::Colour;
                rec.colour = Rgb(static_cast<uint8_t>(pick(2) * 200), 0, 0);
                base.red = rec.colour.r;
            }
            Change(w, rec, static_cast<int32_t>(a), static_cast<int32_t>(a));
            m.typing = base;
            m.typingPending = true;
        }
        ExpectMatches(w, m, step);
        ExpectSound(w, step, single ? &before : nullptr, delta);
        // Failed assertions in the two checks return only from those checks, so the loop has to
        // stop itself. Once world and model differ, every later step would fail as well and bury
        // the first cause.
        if (HasFatalFailure() || HasFailure()) return;
    }
}

}  // namespace
