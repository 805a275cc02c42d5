#include "text/TextMenus.h"

#include "framework/Globals.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Client.h"
#include "shell/MenuHelpers.h"
#include "text/CurrentFontInfo.h"
#include "text/StyleRunConversion.h"
#include "text/TextWidget.h"

UGrafColor ConvertVLTColorToUCS(int32_t colorNumber) { return MapVLTToUCSColor(colorNumber); }

int32_t ConvertUCSColorToVLT(UGrafColor colour) {
    const int32_t number = MapUCSToVLTColor(colour);
    return number != 0 ? number : kVLTBlack;
}

void UpdateMenusFromText(FontMapper* mapper, UId t, UId g) {
    tagUEtxtMultifontAttrs attrs{};
    attrs.mask = 0x13;
    attrs.font = twdesc::Size | twdesc::Style | twdesc::Face;
    const intptr_t selection = UTWSEND(gClient, t, g, twmsg::GetSel, 0, nullptr, 0);
    UTWSEND(gClient, t, g, twmsg::CommonStyle, selection, &attrs, 0);
    SetupCurrentFontInfo(mapper, attrs);
    MBQDCheckFont(attrs.face, (attrs.font & twdesc::Face) != 0);
    MBQDCheckSize(attrs.size, (attrs.font & twdesc::Size) != 0);
    MBQDCheckStyle(ConvertUCSFontStyleToVLT(attrs.style), (attrs.font & twdesc::Style) != 0);
    MBQDCheckColor(static_cast<int16_t>(ConvertUCSColorToVLT(attrs.colour)), (attrs.mask & twattr::Colour) != 0);
    uint32_t alignment = 0;
    UTWGETATTR(gClient, t, g, 16, &alignment, sizeof alignment);
    const int16_t just = (alignment & kTWCentred) ? 1 : (alignment & kTWRight) ? -1 : 0;
    MBQDCheckJust(just, true);
}
