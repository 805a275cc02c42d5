#include "imaging/TextAttributes.h"

#include "document/OMDwgRec.h"

int32_t CvtRGBColorToClassic(const QDRGBColor& rgb) { return MapRGBToVLTColor(rgb); }

bool SetRGBColorByClassic(int32_t n, QDRGBColor& rgb) {
    MapVLTToRGBColor(rgb, n);
    return CU_IsValidVLTColor(n);
}

tagUGrafColor ConvertQDRGBColorToUCS(const QDRGBColor& rgb) {
    tagUGrafColor c{};
    MapRGBToUCSColor(rgb, &c);
    return c;
}

QDRGBColor ConvertUCSColorToQDRGB(tagUGrafColor c) {
    QDRGBColor rgb{};
    MapUCSToRGBColor(c, &rgb);
    return rgb;
}

int32_t SetColorByCmdNumber(QDRGBColor& rgb, int32_t cmd) {
    const int32_t n = cmd - (kCmdTextBlack - 1);
    MapVLTToRGBColor(rgb, n);
    return CU_IsValidVLTColor(n) ? n : 0;
}

bool SetFontStyleByCmdNumber(uint8_t& style, int32_t cmd) {
    if (cmd == kCmdPlainText) {
        style = 0;
    } else if (cmd >= kCmdBold && cmd <= kCmdExtend) {
        style = static_cast<uint8_t>(1u << (cmd - kCmdBold));
    }
    return true;
}

bool SetFontSizeByCmdNumber(int16_t& size, int32_t cmd) {
    static constexpr int16_t kSizes[] = {9, 10, 12, 14, 18, 20, 24, 28};
    if (cmd >= kCmdFontSize9 && cmd < kCmdFontSize9 + 8) size = kSizes[cmd - kCmdFontSize9];
    return true;
}

bool SetJustByCmdNumber(int16_t& justification, int32_t cmd) {
    if (cmd == kCmdJustLeft) {
        justification = 0;
    } else if (cmd == kCmdJustCenter) {
        justification = 1;
    } else if (cmd == kCmdJustRight) {
        justification = -1;
    }
    return true;
}

bool SetBackgroundByCmdNumber(uint8_t& transparent, int32_t cmd) {
    if (cmd == kCmdTextTransparent) {
        transparent = 1;
    } else if (cmd == kCmdTextWhite) {
        transparent = 0;
    }
    return true;
}

bool AttribOnAllObjs(const OMDwgRec* drawing, int32_t cmd) {
    if (!drawing || cmd < kCmdBold || cmd > kCmdExtend) return false;
    const tyCensusStruct& census = drawing->census;
    if (census.symbolsSelected == 0 || census.textUniform == 0) return false;
    // The census's text bits: 6 bold up to 12 extend, in the commands' order.
    const int bit = 6 + (cmd - kCmdBold);
    const uint8_t values[] = {census.bold,    census.italic, census.underline, census.outline,
                              census.shadow,  census.condense, census.extend};
    return (census.textUniform & (1u << bit)) != 0 && values[cmd - kCmdBold] != 0;
}
