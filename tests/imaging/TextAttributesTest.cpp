// Text colours, styles, sizes, justification and background from Text menu
// commands, and whether a style is set on every selected item.

#include "imaging/TextAttributes.h"

#include <gtest/gtest.h>

#include "document/OMDwgRec.h"

namespace {

bool Same(const QDRGBColor& a, const QDRGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class TextAttributes : public ::testing::Test {
protected:
    void SetUp() override { InitVLTColors(); }
};

TEST_F(TextAttributes, ColourWrappers) {
    EXPECT_EQ(CvtRGBColorToClassic(gVLTColors[5].rgb), 6);
    EXPECT_EQ(CvtRGBColorToClassic(QDRGBColor{1, 2, 3}), 0);

    QDRGBColor rgb{};
    EXPECT_TRUE(SetRGBColorByClassic(7, rgb));
    EXPECT_TRUE(Same(rgb, gVLTColors[6].rgb));
    EXPECT_FALSE(SetRGBColorByClassic(258, rgb));  // low byte 2 gives White, yet no colour number
    EXPECT_TRUE(Same(rgb, gVLTColors[1].rgb));
    EXPECT_FALSE(SetRGBColorByClassic(0, rgb));
    EXPECT_TRUE(Same(rgb, gVLTColors[0].rgb));

    const tagUGrafColor blue = ConvertQDRGBColorToUCS(gVLTColors[4].rgb);
    EXPECT_EQ(blue.b, 0xD4);
    const tagUGrafColor other = ConvertQDRGBColorToUCS(QDRGBColor{0x1234, 0x5678, 0x9ABC});
    EXPECT_EQ(other.r, 0x12);
    EXPECT_EQ(other.g, 0x56);
    EXPECT_EQ(other.b, 0x9A);
    EXPECT_TRUE(Same(ConvertUCSColorToQDRGB(blue), gVLTColors[4].rgb));
    EXPECT_TRUE(Same(ConvertUCSColorToQDRGB(other), QDRGBColor{0x1200, 0x5600, 0x9A00}));
}

TEST_F(TextAttributes, ColourByCommand) {
    const struct {
        int32_t cmd;
        int32_t result;
        int row;  // colour stored
    } cases[] = {
        {441, 0, 1}, {442, 1, 1}, {443, 2, 2}, {446, 5, 5}, {449, 8, 8}, {450, 0, 1},
        {441 + 258, 0, 2},  // beyond the colours: the low byte still picks the row
    };
    for (const auto& c : cases) {
        QDRGBColor rgb{7, 7, 7};
        EXPECT_EQ(SetColorByCmdNumber(rgb, c.cmd), c.result) << c.cmd;
        EXPECT_TRUE(Same(rgb, gVLTColors[c.row - 1].rgb)) << c.cmd;
    }
}

TEST_F(TextAttributes, StyleSizeJustificationAndBackgroundByCommand) {
    const struct {
        int32_t cmd;
        uint8_t style;
    } styles[] = {{423, 0}, {424, 1}, {425, 2}, {426, 4}, {427, 8}, {428, 16}, {429, 32}, {430, 64}, {431, 0xEE},
                  {422, 0xEE}};
    for (const auto& s : styles) {
        uint8_t style = 0xEE;
        EXPECT_TRUE(SetFontStyleByCmdNumber(style, s.cmd));
        EXPECT_EQ(style, s.style) << s.cmd;
    }

    const struct {
        int32_t cmd;
        int16_t size;
    } sizes[] = {{407, -1}, {408, 9}, {409, 10}, {410, 12}, {411, 14}, {412, 18},
                 {413, 20}, {414, 24}, {415, 28}, {416, -1}};
    for (const auto& s : sizes) {
        int16_t size = -1;
        EXPECT_TRUE(SetFontSizeByCmdNumber(size, s.cmd));
        EXPECT_EQ(size, s.size) << s.cmd;
    }

    const struct {
        int32_t cmd;
        int16_t just;
    } justs[] = {{435, 5}, {436, 0}, {437, 1}, {438, -1}, {439, 5}};
    for (const auto& j : justs) {
        int16_t just = 5;
        EXPECT_TRUE(SetJustByCmdNumber(just, j.cmd));
        EXPECT_EQ(just, j.just) << j.cmd;
    }

    const struct {
        int32_t cmd;
        uint8_t flag;
    } backs[] = {{453, 9}, {454, 1}, {455, 0}, {456, 9}};
    for (const auto& b : backs) {
        uint8_t flag = 9;
        EXPECT_TRUE(SetBackgroundByCmdNumber(flag, b.cmd));
        EXPECT_EQ(flag, b.flag) << b.cmd;
    }
}

class StyleOnAll : public TextAttributes {
protected:
    void SetUp() override {
        TextAttributes::SetUp();
        drawing = OMDwgRec{};
        tyCensusStruct& c = drawing.census;
        c.symbolsSelected = 2;
        c.textSymbolsSelected = 2;
        c.textUniform = 0x1FFF;
        c.textSeen = 0x1FFF;
    }
    OMDwgRec drawing{};
};

TEST_F(StyleOnAll, AStyleCountsOnlyWhenUniformAndSet) {
    tyCensusStruct& c = drawing.census;
    uint8_t* values[] = {&c.bold, &c.italic, &c.underline, &c.outline, &c.shadow, &c.condense, &c.extend};
    for (int i = 0; i < 7; ++i) {
        const int32_t cmd = 424 + i;
        const uint16_t bit = static_cast<uint16_t>(1u << (6 + i));
        SCOPED_TRACE(cmd);
        *values[i] = 0;
        EXPECT_FALSE(AttribOnAllObjs(&drawing, cmd));  // uniform, but not set
        *values[i] = 1;
        EXPECT_TRUE(AttribOnAllObjs(&drawing, cmd));
        c.textUniform &= static_cast<uint16_t>(~bit);
        EXPECT_FALSE(AttribOnAllObjs(&drawing, cmd));  // mixed
        c.textUniform |= bit;
        *values[i] = 0;
    }
}

TEST_F(StyleOnAll, OtherCommandsEmptyCensusesAndNoDrawingAreFalse) {
    tyCensusStruct& c = drawing.census;
    c.bold = c.italic = c.underline = c.outline = c.shadow = c.condense = c.extend = c.plain = 1;
    EXPECT_FALSE(AttribOnAllObjs(&drawing, 423));  // plain
    EXPECT_FALSE(AttribOnAllObjs(&drawing, 431));
    EXPECT_FALSE(AttribOnAllObjs(&drawing, 410));
    EXPECT_TRUE(AttribOnAllObjs(&drawing, 424));
    EXPECT_FALSE(AttribOnAllObjs(nullptr, 424));

    c.textUniform = 0;
    EXPECT_FALSE(AttribOnAllObjs(&drawing, 424));
    c.textUniform = 0x1FFF;
    c.symbolsSelected = 0;
    EXPECT_FALSE(AttribOnAllObjs(&drawing, 424));
}

}  // namespace
