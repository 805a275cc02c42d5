#include "text/StyleRunConversion.h"

#include <cstring>

#include "framework/Strings.h"
#include "imaging/TextAttributes.h"
#include "text/FontManager.h"

namespace {
constexpr uint8_t kBold = 1, kItalic = 2, kUnderline = 4, kOutline = 8, kShadow = 16;
constexpr uint8_t kFaceBits = kBold | kItalic | kUnderline | kOutline | kShadow;
constexpr int16_t kApplicationFont = 1, kPlainSize = 12;
}  // namespace

int16_t ConvertVLTFontStyleToUCS(uint8_t face) {
    int16_t style = 0;
    if (face & kBold) style |= 1;
    if (face & kItalic) style |= 2;
    if (face & kUnderline) style |= 4;
    if (face & kOutline) style |= 8;
    if (face & kShadow) style |= 16;
    return style;
}

uint8_t ConvertUCSFontStyleToVLT(int16_t style) { return static_cast<uint8_t>(style & kFaceBits); }

void ConvertVLTStyleToUCS(FontMapper* mapper, const tyScrpSTElement& run, tagUEtxtMultifontAttrs& out) {
    out = tagUEtxtMultifontAttrs{};
    out.mask = twattr::Colour | twattr::FontGroup;
    out.colour = ConvertQDRGBColorToUCS(run.color);
    out.unused = 0;
    out.start = run.start;
    out.end = 0;
    out.font = twdesc::Size | twdesc::Style | twdesc::Face;
    out.size = run.size;
    out.style = ConvertVLTFontStyleToUCS(run.face);
    VStr255 name;
    FontManager::FMGetFontName(mapper, run.font, &name);
    std::strncpy(out.face, name.GetString(), sizeof out.face - 1);
    out.face[sizeof out.face - 1] = 0;
}

void ConvertUCSStyleToVLT(FontMapper* mapper, const tagUEtxtMultifontAttrs& record, tyScrpSTElement& out) {
    out.color = ConvertUCSColorToQDRGB(record.colour);
    out.start = record.start;
    out.size = record.size;
    out.face = ConvertUCSFontStyleToVLT(record.style);
    char face[sizeof record.face];
    std::memcpy(face, record.face, sizeof face);
    face[sizeof face - 1] = 0;
    out.font = static_cast<int16_t>(FontManager::FMGetFontNumber(mapper, face));
}

tagUEtxtMultifontAttrs PlainStyleRecord(FontMapper* mapper, int32_t length) {
    tyScrpSTElement run{};
    run.font = kApplicationFont;
    run.size = kPlainSize;
    tagUEtxtMultifontAttrs record;
    ConvertVLTStyleToUCS(mapper, run, record);
    record.end = length;
    return record;
}

bool EqualStScrpRec(const tyScrpSTElement& a, const tyScrpSTElement& b) {
    return a.lineHeight == b.lineHeight && a.ascent == b.ascent && a.font == b.font && a.face == b.face &&
           a.size == b.size && a.color.red == b.color.red && a.color.green == b.color.green &&
           a.color.blue == b.color.blue;
}
