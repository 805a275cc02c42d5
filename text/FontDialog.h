// The font dialog of the Text menu: the system's font dialog with a colour
// list of the eight document colours in place of its own colours, and no
// strikeout.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"
#include "platform/windows/Windows.h"

struct Client;
struct UFontDesc;

// The field-mask bits of the description that the dialog reports.
inline constexpr uint32_t kFontDlgFace = 0x2, kFontDlgSize = 0x100, kFontDlgStyle = 0x80000,
                          kFontDlgWeight = 0x10000;

// Shows the dialog on the description (the parts in fieldMask given; the
// face, size and style choosable only when gCurrentFontInfo holds them) and
// answers what the user chose, as description field bits, 0 when cancelled.
// On OK the description holds the choice (size in hundredths of a point,
// style italic and underline, weight), and gCurrentFontInfo's mask is 0xC0
// with the chosen colour, or 0 when none was chosen. fontKind 2 lists the
// printer's fonts, any other the screen's; graf, when given, is the one the
// description's font is made for.
uint32_t RunChooseFontDialog(Client& c, int32_t fontKind, UId graf, UFontDesc* desc, uint32_t fieldMask);

// The dialog's hook: fills the colour list with the eight colours, selects
// the current one and disables strikeout at the start; on OK keeps the
// chosen colour. Answers 0 for every message.
UINT CHOOSEFONTHOOKPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
