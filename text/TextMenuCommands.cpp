#include "text/TextMenuCommands.h"

#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Application.h"
#include "framework/Globals.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "shell/NumberDialog.h"
#include "text/DefaultFontAttrsCommand.h"
#include "text/FontDialog.h"
#include "text/FontManager.h"
#include "text/RecentFonts.h"

namespace {

constexpr int16_t kSizes[] = {9, 10, 12, 14, 18, 20, 24, 28};

bool In(int32_t n, int32_t first, int32_t last) { return n >= first && n <= last; }

bool IsTextCommand(int32_t c) {
    return c > kFirstFontCommand || c == kRecentFontCommand || c == kTextAttributesCommand || In(c, 408, 415) ||
           c == kOtherSizeCommand || In(c, 423, 430) || In(c, 436, 438) || In(c, 442, 449) || c == 454 || c == 455;
}

void SetCurrentFontMask(uint16_t mask) { gCurrentFontInfo.mask = mask; }

void RecentFont(TDocRoot* root) {
    tyCurrentFontInfo& f = gCurrentFontInfo;
    const UId menu = gFontManager ? gFontManager->fRecentFontsMenu : 0;
    const auto current = menu ? static_cast<int32_t>(UMSGSEND(gClient, menu, 1324, 0, 0)) : -1;
    char name[256] = "";
    if (current < 0 || UMENUGETITEMTEXT(gClient, menu, current, name, sizeof name) <= 0) {
        SetCurrentFontMask(0);
        return;
    }
    std::memset(f.faceName, 0, sizeof f.faceName);
    std::strncpy(f.faceName, name, sizeof f.faceName - 1);
    f.fontNumber = static_cast<int16_t>(FontManager::FMGetFontNumber(root ? root->fontMapper : nullptr, f.faceName));
    SetCurrentFontMask(kFontInfoFaceName | kFontInfoFontNumber);
}

void OtherSize() {
    tyCurrentFontInfo& f = gCurrentFontInfo;
    tyDlgGeneric dlg{};
    dlg.layout = kFontSizeLayout;
    dlg.value = f.size;
    dlg.minimum = 4;
    dlg.maximum = 128;
    // A size may be typed with decimals; it is taken as a whole number.
    dlg.decimals = 1;
    dlg.title = "Font Size";
    dlg.prompt = "Enter desired font size:";
    gShouldIgnoreWindowDeactivate = true;
    if (DoGenericDlg(&dlg)) {
        f.size = static_cast<int16_t>(dlg.value);
        SetCurrentFontMask(kFontInfoSize);
    }
}

void FontDialog(TDocRoot* root) {
    tyCurrentFontInfo& f = gCurrentFontInfo;
    FontMapper* table = root ? root->fontMapper : nullptr;
    OMDefaultRec* d = root ? root->LockDefaults() : nullptr;
    if (!f.fromText && d) {
        f.fontNumber = d->textFont;
        VStr255 name;
        FontManager::FMGetFontName(table, d->textFont, &name);
        std::memset(f.faceName, 0, sizeof f.faceName);
        std::strncpy(f.faceName, name.GetString(), sizeof f.faceName - 1);
        f.size = d->fontSize;
        f.justification = d->textJustification;
        f.style = d->textStyle;
        f.background = d->textBackground;
        f.colorNumber = static_cast<int32_t>(d->textColor);
        MapVLTToRGBColor(f.color, f.colorNumber);
        SetCurrentFontMask(0xFF);
    }
    UFontDesc desc{};
    uint32_t fields = 0;
    if (f.mask & kFontInfoFaceName) {
        std::strncpy(desc.face, f.faceName, sizeof desc.face - 1);
        fields |= kFontDlgFace;
    }
    if (f.mask & kFontInfoSize) {
        desc.size = f.size * 100;
        fields |= kFontDlgSize;
    }
    desc.weight = 400;
    if (f.mask & kFontInfoStyle) {
        desc.style = ((f.style & 0x02) ? ufontstyle::Italic : 0u) | ((f.style & 0x04) ? ufontstyle::Underline : 0u) |
                     ((f.style & 0x08) ? ufontstyle::Outline : 0u);
        fields |= kFontDlgStyle;
        if (f.style & 0x01) desc.weight = 700;
        fields |= kFontDlgWeight;
    }
    gShouldIgnoreWindowDeactivate = true;
    const uint32_t chosen = RunChooseFontDialog(gClient, 1, 0, &desc, fields);
    if (chosen & kFontDlgFace) {
        const int32_t number = FontManager::FMGetFontNumber(table, desc.face);
        if (number != -1) {
            f.fontNumber = static_cast<int16_t>(number);
            std::memset(f.faceName, 0, sizeof f.faceName);
            std::strncpy(f.faceName, desc.face, sizeof f.faceName - 1);
            AddRecentFont(number);
            f.mask |= kFontInfoFaceName | kFontInfoFontNumber;
        }
    }
    if ((chosen & kFontDlgSize) && desc.size / 100 > 0) {
        f.size = static_cast<int16_t>(desc.size / 100);
        f.mask |= kFontInfoSize;
    }
    if (chosen & (kFontDlgStyle | kFontDlgWeight)) {
        // The dialog answers the whole face: it is set as it stands.
        uint8_t style = 0;
        if (chosen & kFontDlgStyle) {
            if (desc.style & ufontstyle::Italic) style |= 0x02;
            if (desc.style & ufontstyle::Underline) style |= 0x04;
            if (desc.style & ufontstyle::Outline) style |= 0x08;
        }
        if ((chosen & kFontDlgWeight) && desc.weight > 400) style |= 0x01;
        f.style = style;
        f.wholeFace = 1;
        f.mask |= kFontInfoStyle;
    }
    f.fromText = 0;
    if (d) root->UnlockDefaults();
}

}  // namespace

bool HandleTextCommand(int32_t command, TDocRoot* root) {
    if (!IsTextCommand(command)) return false;
    tyCurrentFontInfo& f = gCurrentFontInfo;
    f.wholeFace = 0;
    // The dialog starts from the style the text or the defaults have; every
    // other command names only the face bit it toggles.
    if (command != kTextAttributesCommand) f.style = 0;
    if (command > kFirstFontCommand || command == kRecentFontCommand) {
        RecentFont(root);
    } else if (command == kTextAttributesCommand) {
        FontDialog(root);
    } else if (In(command, 408, 415)) {
        f.size = kSizes[command - 408];
        SetCurrentFontMask(kFontInfoSize);
    } else if (command == kOtherSizeCommand) {
        OtherSize();
    } else if (In(command, 423, 430)) {
        f.style = command == 423 ? 0 : static_cast<uint8_t>(1u << (command - 424));
        SetCurrentFontMask(kFontInfoStyle);
    } else if (In(command, 436, 438)) {
        f.justification = command == 436 ? 0 : command == 437 ? 1 : -1;
        SetCurrentFontMask(kFontInfoJust);
    } else if (In(command, 442, 449)) {
        f.colorNumber = command - 441;
        MapVLTToRGBColor(f.color, f.colorNumber);
        SetCurrentFontMask(kFontInfoColorNumber | kFontInfoRGB);
    } else {
        f.background = command == 454 ? 1 : 2;
        SetCurrentFontMask(kFontInfoBackground);
    }
    return true;
}

void DoFontDefaultsCommand(OMDocument* document, int16_t, int32_t command) {
    auto* c = new DefaultFontAttrsCommand;
    if (c->IDefaultFontAttrsCommand(command, document, true, true, gCurrentFontInfo))
        gApplication->PostCommand(c);
    else
        c->Free();
}
