// Symbol texts drawn through the cache: a text drawn again comes from its
// recipe and gives the pixels a fresh world gives, and whatever the drawing
// depended on (the characters, their fonts, the scale, the clip, the font
// backend) changed between two drawings never lets the old picture through.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "tests/platform/InstanceFixture.h"
#include "text/SymbolTextCache.h"
#include "text/TextWidget.h"

namespace {

constexpr int16_t kWidth = 200, kHeight = 90;

tagUEtxtMultifontAttrs Described(int32_t start, const char* face, int16_t size, int16_t style) {
    tagUEtxtMultifontAttrs r{};
    r.mask = twattr::FontGroup | twattr::Colour;
    r.start = start;
    r.font = twdesc::Size | twdesc::Style | twdesc::Face;
    r.size = size;
    r.style = style;
    r.colour = UGrafColor{0x20, 0x40, 0xC0, 0};
    std::strncpy(r.face, face, sizeof r.face - 1);
    return r;
}

// What one symbol's drawing asks for, as the symbol text layout asks it.
struct Request {
    std::string text = "Check the order, then ship it";
    std::vector<tagUEtxtMultifontAttrs> styles = {Described(0, "Arial", 10, 0), Described(10, "Times New Roman", 12, 1)};
    URect view{10, 8, 120, 80};
    uint32_t align = kTWCentred;
    UFixed scale = 0x10000;
    URect clip{0, 0, kWidth, kHeight};
};

class SymbolTextCacheTest : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_FAKE_FONTS", "1", 1);
        TheSymbolTextCache().Clear();
    }
    void TearDown() override {
        TheSymbolTextCache().Clear();
        unsetenv("VELTRANE_FAKE_FONTS");
        InstanceTest::TearDown();
    }

    // The request drawn on a white bitmap of its own, through the cache or
    // by a world made for it; the bitmap's pixels.
    std::vector<uint32_t> Draw(const Request& r, bool cached, SymbolTextCache& cache = TheSymbolTextCache()) {
        const UId screen = UWNDOPENSCREENDC(c);
        const URect frame{0, 0, kWidth, kHeight};
        const UId bitmap = UGRAFOPENBITMAP(c, screen, &frame);
        EXPECT_NE(bitmap, 0u);
        UGrafFill white{ugrafstyle::Solid, 0, ugrafmode::Copy, UGrafColor{255, 255, 255, 0}, 0};
        UGRAFSETATTRS(c, bitmap, 0, ugrafattr::Fill, 31, &white);
        UGRAFDRAWRECT(c, bitmap, &frame, uverb::Fill);
        const UGrafCoords coords{0, r.scale, r.scale};
        UGRAFSETATTRS(c, bitmap, 0, ugrafattr::Coords, 7, &coords);
        const UId clip = UGRAFCREATERECTRGN(c, 0, &r.clip);
        UGRAFSETCLIPRGN(c, bitmap, clip);
        UGRAFRELEASE(c, clip);

        TWDefaultAttrs defaults{};
        defaults.mask2 = r.align;
        TWCreateInfo info{};
        info.view = r.view;
        info.defaults = &defaults;
        info.text = r.text.data();
        info.textLength = static_cast<int32_t>(r.text.size());
        info.styles = r.styles.data();
        info.styleBytes = static_cast<int32_t>(r.styles.size()) * kTWAttrsBytes;
        const int32_t drawn = cached ? cache.DrawRect(c, bitmap, info) : UTWDRAWRECT(c, 0, bitmap, &info, 0);
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(c.code, 0);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(toolkit::testing::grafPixels(bitmap, &w, &h, &pixels));
        UGRAFRELEASE(c, UGRAFCLOSEBITMAP(c, bitmap));
        UWNDCLOSESCREENDC(c, screen);
        return pixels;
    }

    static int Ink(const std::vector<uint32_t>& pixels) {
        int ink = 0;
        for (uint32_t p : pixels) ink += (p & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    }
};

TEST_F(SymbolTextCacheTest, ATextDrawnAgainComesFromItsRecipeWithTheSamePixels) {
    const Request r;
    const std::vector<uint32_t> world = Draw(r, false);
    ASSERT_GT(Ink(world), 100);
    EXPECT_EQ(Draw(r, true), world);
    const uint64_t plays = TheSymbolTextCache().Plays();
    EXPECT_EQ(Draw(r, true), world);
    EXPECT_EQ(Draw(r, true), world);
    EXPECT_EQ(TheSymbolTextCache().Plays(), plays + 2);
    EXPECT_EQ(TheSymbolTextCache().Size(), 1u);
}

// Each change, made after the first text was drawn and drawn again through
// the cache, gives what a fresh world gives for the changed request. In the
// real faces, so that a face or a character changed shows.
TEST_F(SymbolTextCacheTest, WhateverTheDrawingDependedOnChangedIsDrawnAfresh) {
    unsetenv("VELTRANE_FAKE_FONTS");
    const struct {
        const char* what;
        std::function<void(Request&)> change;
    } cases[] = {
        {"a character edited", [](Request& r) { r.text[6] = 'X'; }},
        {"a word added", [](Request& r) { r.text += " today"; }},
        {"the font's face", [](Request& r) { std::strcpy(r.styles[0].face, "Courier New"); }},
        {"the font's size", [](Request& r) { r.styles[1].size = 18; }},
        {"the font's style", [](Request& r) { r.styles[0].style = twstyle::Italic | twstyle::Underline; }},
        {"the text's colour", [](Request& r) { r.styles[1].colour = UGrafColor{200, 0, 0, 0}; }},
        {"where a run starts", [](Request& r) { r.styles[1].start = 3; }},
        {"the zoom", [](Request& r) { r.scale = 0x18000; }},
        {"a zoom below 100 %", [](Request& r) { r.scale = 0x8000; }},
        {"the justification", [](Request& r) { r.align = kTWRight; }},
        {"the text area", [](Request& r) { r.view.right = 80; }},
        {"the clip", [](Request& r) { r.clip = URect{0, 0, 60, 40}; }},
    };
    for (const auto& k : cases) {
        TheSymbolTextCache().Clear();
        Request r;
        const std::vector<uint32_t> before = Draw(r, true);
        ASSERT_EQ(Draw(r, true), before) << k.what;
        k.change(r);
        const std::vector<uint32_t> world = Draw(r, false);
        EXPECT_NE(world, before) << k.what << ": the change shows nothing";
        EXPECT_EQ(Draw(r, true), world) << k.what;
        EXPECT_EQ(Draw(r, true), world) << k.what << ", drawn again";
    }
}

// Many more texts than a small cache holds: its table grows, and entries
// leave from anywhere in it, the least recently drawn first. Every text it
// still holds is played with its own pixels, and one that has gone is drawn
// afresh and kept again.
TEST_F(SymbolTextCacheTest, ACacheKeepsTheTextsDrawnLastAndFindsEachOfThem) {
    SymbolTextCache cache(40);
    std::vector<Request> requests(120);
    std::vector<std::vector<uint32_t>> world;
    for (size_t i = 0; i < requests.size(); ++i) {
        requests[i].text = "Order " + std::to_string(i * 7);
        world.push_back(Draw(requests[i], false));
        ASSERT_EQ(Draw(requests[i], true, cache), world[i]) << i;
    }
    EXPECT_EQ(cache.Size(), 40u);
    uint64_t plays = cache.Plays();
    for (size_t i = 80; i < requests.size(); ++i) {
        EXPECT_EQ(Draw(requests[i], true, cache), world[i]) << i;
        EXPECT_EQ(cache.Plays(), ++plays) << i << " was not found";
    }
    EXPECT_EQ(Draw(requests[3], true, cache), world[3]);
    EXPECT_EQ(cache.Plays(), plays) << "a text the cache let go was played";
    EXPECT_EQ(Draw(requests[3], true, cache), world[3]);
    EXPECT_EQ(cache.Plays(), plays + 1);
    EXPECT_EQ(cache.Size(), 40u);
    // The one the new entry pushed out was the least recently drawn.
    EXPECT_EQ(Draw(requests[81], true, cache), world[81]);
    EXPECT_EQ(cache.Plays(), plays + 2);
    EXPECT_EQ(Draw(requests[80], true, cache), world[80]);
    EXPECT_EQ(cache.Plays(), plays + 2) << "the least recently drawn text was kept";
}

// The font backend is part of the measuring context: a graf opened with the
// real faces measures other widths than one with the fixed-advance fonts.
TEST_F(SymbolTextCacheTest, AnotherFontBackendIsDrawnAfresh) {
    const Request r;
    const std::vector<uint32_t> fake = Draw(r, true);
    ASSERT_EQ(Draw(r, true), fake);
    unsetenv("VELTRANE_FAKE_FONTS");
    const std::vector<uint32_t> real = Draw(r, false);
    ASSERT_NE(real, fake);
    EXPECT_EQ(Draw(r, true), real);
    EXPECT_EQ(Draw(r, true), real);
}

}  // namespace
