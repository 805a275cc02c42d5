// The common font dialog and the dialog-item calls its hook makes. The
// dialog offers the scalable families, a style, a size, underline and
// strikeout, and a colour list that the program's hook fills; answers come
// from the user, or from the script (font ok / font cancel).
#pragma once

#include <cstdint>

#include "platform/windows/GdiFonts.h"
#include "platform/windows/Windows.h"

using LPCFHOOKPROC = UINT (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    int16_t iPointSize;  // tenths of a point, out
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int16_t nSizeMin, nSizeMax;
};

constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_ENABLEHOOK = 0x8, CF_INITTOLOGFONTSTRUCT = 0x40,
                CF_EFFECTS = 0x100, CF_NOVECTORFONTS = 0x800, CF_SCALABLEONLY = 0x20000, CF_NOFACESEL = 0x80000,
                CF_NOSTYLESEL = 0x100000, CF_NOSIZESEL = 0x200000;
constexpr UINT SCREEN_FONTTYPE = 0x2000, PRINTER_FONTTYPE = 0x4000;

constexpr UINT WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111;
constexpr UINT CB_ADDSTRING = 0x0143, CB_GETCURSEL = 0x0147, CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E,
               CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151;
constexpr LRESULT CB_ERR = -1;
constexpr int IDOK = 1;
// The font dialog's colour list and strikeout box.
constexpr int kFontDlgColours = 1139, kFontDlgStrikeout = 1040;

// TRUE when the user chose a font: the log font, point size, colour and
// font type are then filled. FALSE on cancel or for a record without a log
// font.
BOOL ChooseFont(CHOOSEFONT* cf);

// Inside the font dialog's hook: an item of the dialog (0 for another
// dialog or an unknown item), enabling it, and the colour list's messages.
HWND GetDlgItem(HWND dialog, int id);
BOOL EnableWindow(HWND item, BOOL enable);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the dialog's item is enabled (FALSE for an unknown one).
BOOL IsWindowEnabled(HWND item);
