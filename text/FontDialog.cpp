/*
 * Runs the system font dialog on a font description and writes the choice back into it.
 * RunChooseFontDialog turns the description into a LOGFONT, opens the dialog with
 * CHOOSEFONTHOOKPROC as its hook, then reads the result partly from the LOGFONT and partly through
 * a toolkit font made from it. The colour travels apart: the hook gets a ColourListData through
 * lCustData and writes the chosen row there on OK. gCurrentFontInfo is both input, for the fields
 * that start selected, and output, for the colour.
 */
#include "text/FontDialog.h"

#include <cmath>
#include <cstring>

#include "imaging/DocumentColours.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/windows/CommonDialogs.h"
#include "platform/windows/Gdi.h"
#include "text/CurrentFontInfo.h"

namespace {

// The colour list: names (zero-separated), whether one was chosen, which.
struct ColourListData {
    const char* names;
    uint8_t chosen;
    // Counted from 1, with 0 for none, so row 0 of the list (Black) is number 1.
    int32_t number;
};

// The order must match kColourValues, because the hook pairs names and values by position.
constexpr char kColourNames[] = "Black\0White\0Red\0Green\0Blue\0Cyan\0Magenta\0Yellow\0";
// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFFFF00 is cyan.
constexpr COLORREF kColourValues[kVLTColorCount] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00,
                                                    0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};

LOGFONT LogFontOf(const UFontDesc& desc, uint32_t fieldMask) {
    LOGFONT lf{};
    const char* face = (fieldMask & kFontDlgFace) ? desc.face : "Arial";
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    double points = 12;
    // With the points flag the low 16 bits are whole points; otherwise the size is in hundredths,
    // so 1200 gives 12.
    if (fieldMask & kFontDlgSize)
        points = (desc.size & kUFontSizeInPoints) ? (desc.size & 0xFFFF) : desc.size / 100.0;
    // A negative height asks for the character height without internal leading. At 96 pixels to
    // the inch, 12 points give -16.
    lf.lfHeight = static_cast<int16_t>(-std::lround(points * 96.0 / 72.0));
    lf.lfWeight = static_cast<int16_t>((fieldMask & kFontDlgWeight) && desc.weight ? desc.weight : FW_NORMAL);
    if (fieldMask & kFontDlgStyle) {
        lf.lfItalic = (desc.style & ufontstyle::Italic) ? 1 : 0;
        lf.lfUnderline = (desc.style & ufontstyle::Underline) ? 1 : 0;
    }
    return lf;
}

}  // namespace

UINT CHOOSEFONTHOOKPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept between calls because WM_INITDIALOG brings the CHOOSEFONT pointer and the later
    // WM_COMMAND does not.
    static ColourListData* data = nullptr;
    if (message == WM_INITDIALOG) {
        const auto* cf = reinterpret_cast<const CHOOSEFONT*>(lParam);
        data = cf ? reinterpret_cast<ColourListData*>(cf->lCustData) : nullptr;
        SendDlgItemMessage(dialog, kFontDlgColours, CB_RESETCONTENT, 0, 0);
        const char* name = data && data->names ? data->names : kColourNames;
        for (int i = 0; i < kVLTColorCount; ++i) {
            const auto row = SendDlgItemMessage(dialog, kFontDlgColours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            SendDlgItemMessage(dialog, kFontDlgColours, CB_SETITEMDATA, static_cast<WPARAM>(row),
                               static_cast<LPARAM>(kColourValues[i]));
            name += std::strlen(name) + 1;
        }
        // The list counts rows from 0: number 3 (Red) selects row 2.
        if (data && data->number != 0)
            SendDlgItemMessage(dialog, kFontDlgColours, CB_SETCURSEL, static_cast<WPARAM>(data->number - 1), 0);
        EnableWindow(GetDlgItem(dialog, kFontDlgStrikeout), FALSE);
    } else if (message == WM_COMMAND && wParam == IDOK && data) {
        const LRESULT row = SendDlgItemMessage(dialog, kFontDlgColours, CB_GETCURSEL, 0, 0);
        if (row != CB_ERR) {
            data->number = static_cast<int32_t>(row) + 1;
            data->chosen = 1;
        } else {
            data->number = 0;
            data->chosen = 0;
        }
    }
    // Zero lets the dialog go on with its own handling, so OK still closes it after the colour is
    // stored.
    return 0;
}

uint32_t RunChooseFontDialog(Client& c, int32_t fontKind, UId graf, UFontDesc* desc, uint32_t fieldMask) {
    tyCurrentFontInfo& info = gCurrentFontInfo;
    LOGFONT lf = LogFontOf(*desc, fieldMask);
    if (graf) {
        // The font as the toolkit makes it, so the dialog starts from the
        // face the text really shows.
        Client quiet;
        // Errors here land in quiet and not in the caller's client. If a step fails, lf keeps what
        // LogFontOf made.
        if (const UId font = UFONTCREATE(quiet, 4, graf, desc, fieldMask)) {
            if (const HFONT native = UFONTGETNATIVE(quiet, font)) GetObject(native, sizeof lf, &lf);
            UFONTRELEASE(quiet, font);
        }
    }

    char names[sizeof kColourNames];
    std::memcpy(names, kColourNames, sizeof names);
    ColourListData colours{names, 0, 0};
    if (info.mask & kFontInfoColorNumber) colours.number = info.colorNumber;

    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_NOVECTORFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK | CF_SCALABLEONLY;
    if (!(info.mask & kFontInfoFaceName)) cf.Flags |= CF_NOFACESEL;
    if (!(info.mask & kFontInfoSize)) cf.Flags |= CF_NOSIZESEL;
    if (!(info.mask & kFontInfoStyle)) cf.Flags |= CF_NOSTYLESEL;
    if (fontKind == 2) {
        cf.Flags |= CF_PRINTERFONTS;
        cf.nFontType = PRINTER_FONTTYPE;
    } else {
        cf.Flags |= CF_SCREENFONTS;
        cf.nFontType = SCREEN_FONTTYPE;
    }
    // The address of a local is enough, since ChooseFont returns only after the dialog has closed.
    cf.lCustData = reinterpret_cast<LPARAM>(&colours);
    cf.lpfnHook = &CHOOSEFONTHOOKPROC;

    // Cancelling and a failed dialog both end here, before anything is written to the description.
    if (!ChooseFont(&cf)) {
        info.mask = 0;
        return 0;
    }
    uint32_t chosen = 0;
    if (!(cf.Flags & CF_NOFACESEL) && lf.lfFaceName[0]) chosen |= kFontDlgFace;
    if (!(cf.Flags & CF_NOSIZESEL) && cf.iPointSize > 0) chosen |= kFontDlgSize;
    if (!(cf.Flags & CF_NOSTYLESEL)) chosen |= kFontDlgStyle | kFontDlgWeight;
    if (const HFONT native = CreateFontIndirect(&lf)) {
        if (const UId font = UFONTCONVERTNATIVE(c, native)) {
            UFontDesc got{};
            if (UFONTGETLOGATTRS(c, font, &got)) {
                if (chosen & kFontDlgFace) std::memcpy(desc->face, got.face, sizeof desc->face);
                if (chosen & kFontDlgWeight) desc->weight = got.weight;
            }
            UFONTRELEASE(c, font);
        }
        DeleteObject(native);
    }
    if (chosen & kFontDlgStyle)
        desc->style = (lf.lfItalic ? ufontstyle::Italic : 0u) | (lf.lfUnderline ? ufontstyle::Underline : 0u);
    // iPointSize is in tenths of a point: 120 becomes 1200 hundredths.
    if (chosen & kFontDlgSize) desc->size = cf.iPointSize * 10;
    // The face picked in the dialog wins over the name the toolkit reports, and also fills in when
    // the conversion above failed.
    if (chosen & kFontDlgFace && std::strncmp(lf.lfFaceName, desc->face, LF_FACESIZE) != 0) {
        std::memset(desc->face, 0, sizeof desc->face);
        std::strncpy(desc->face, lf.lfFaceName, LF_FACESIZE - 1);
    }
    if (colours.chosen) {
        info.mask = kFontInfoColorNumber | kFontInfoRGB;
        info.colorNumber = colours.number;
        MapVLTToRGBColor(info.color, colours.number);
    } else {
        info.mask = 0;
    }
    return chosen;
}
