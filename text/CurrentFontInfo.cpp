/*
 * Turns the attributes reported for a range of text into the one shared record gCurrentFontInfo,
 * setting a validity bit beside the values it could establish. The font group starts the mask
 * afresh, while a colour only adds bits, so a colour reported alone leaves the earlier font values
 * standing.
 */
#include "text/CurrentFontInfo.h"

#include <cstring>

#include "imaging/DocumentColours.h"
#include "text/FontManager.h"
#include "text/StyleRunConversion.h"
#include "text/TextWidget.h"

tyCurrentFontInfo gCurrentFontInfo{};
VArray* gRecentFontList = nullptr;

void SetupCurrentFontInfo(FontMapper* table, const tagUEtxtMultifontAttrs& attrs) {
    tyCurrentFontInfo& info = gCurrentFontInfo;
    if (attrs.mask & twattr::FontGroup) {
        info.mask = 0;
        info.fromText = 1;
        info.wholeFace = 0;
        if (attrs.font & twdesc::Face) {
            std::memset(info.faceName, 0, sizeof info.faceName);
            // The buffer is zeroed and its last byte left alone, so a 40-letter name is cut to 32
            // letters and still ends in a zero.
            std::strncpy(info.faceName, attrs.face, sizeof info.faceName - 1);
            info.mask |= kFontInfoFaceName;
            const int32_t number = FontManager::FMGetFontNumber(table, info.faceName);
            // With -1 the table has no such font: the name stays valid by itself and the number
            // goes unmarked.
            if (number != -1) {
                info.fontNumber = static_cast<int16_t>(number);
                info.mask |= kFontInfoFontNumber;
            }
        }
        if (attrs.font & twdesc::Style) {
            // Shadow is not one of the widget's styles to report.
            info.style = ConvertUCSFontStyleToVLT(attrs.style) & 0x0F;
            info.mask |= kFontInfoStyle;
        } else {
            info.style = 0;
        }
        if (attrs.font & twdesc::Size) {
            info.size = attrs.size;
            info.mask |= kFontInfoSize;
        }
    }
    if (attrs.mask & twattr::Colour) {
        const int32_t number = MapUCSToVLTColor(attrs.colour);
        info.colorNumber = number;
        if (CU_IsValidVLTColor(number)) info.mask |= kFontInfoColorNumber;
        info.color = QDRGBColor{attrs.colour.r, attrs.colour.g, attrs.colour.b};
        info.mask |= kFontInfoRGB;
    }
}
