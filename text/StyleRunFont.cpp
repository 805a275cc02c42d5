/*
 * Builds a toolkit font from one style run: the font number becomes a face name through the font
 * manager, and the size and face bits fill a description that UFONTCREATE turns into a font.
 */
#include "text/StyleRunFont.h"

#include <cstring>

#include "framework/Globals.h"
#include "framework/Strings.h"
#include "platform/toolkit/Fonts.h"
#include "text/FontManager.h"

namespace {
constexpr int32_t kFontKind = 4;
constexpr uint8_t kBold = 1, kItalic = 2, kUnderline = 4;
}  // namespace

UId MakeFontFromVLTStyle(UId dc, const tyScrpSTElement& run, FontMapper* mapper) {
    UFontDesc desc{};
    VStr255 name;
    FontManager::FMGetFontName(mapper, run.font, &name);
    // The copy stops one byte short of the zeroed field, so a long name is cut but still
    // terminated.
    if (const char* face = name.GetString()) std::strncpy(desc.face, face, sizeof desc.face - 1);
    desc.size = static_cast<int32_t>(run.size) | kUFontSizeInPoints;
    // A run may be bold, italic and underlined at once: each bit counts.
    desc.weight = (run.face & kBold) ? 700 : 0;
    desc.style = ((run.face & kItalic) ? ufontstyle::Italic : 0u) | ((run.face & kUnderline) ? ufontstyle::Underline : 0u);
    return UFONTCREATE(gClient, kFontKind, dc, &desc,
                       ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style);
}
