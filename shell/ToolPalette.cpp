#include "shell/ToolPalette.h"

#include "framework/Globals.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"

UId gPaletteID = 0;
int16_t gLastSymbolHit = 0;

namespace {
constexpr int16_t kCellHeight = 19, kCellWidth = 30;
}

UId NewDrawPalette() { return 0; }

void PaletteInvertSymbol(UId graf, int16_t cell) {
    if (cell < 0 || cell >= kPaletteCells) return;
    // The line between two cells stays as drawn: a cell's inverted area
    // starts one row below its top, except the first.
    const int16_t top = static_cast<int16_t>(kCellHeight * cell + (cell > 0 ? 1 : 0));
    const URect r{0, top, kCellWidth, static_cast<int16_t>(kCellHeight * cell + kCellHeight)};
    UGRAFDRAWRECT(gClient, graf, &r, uverb::Invert);
}

void PaletteSetCurrent(UId palette, int16_t cell, bool send) {
    if (cell == gLastSymbolHit) return;
    if (palette) {
        Client c;
        if (const UId graf = UWNDOPENDC(c, palette, 1)) {
            PaletteInvertSymbol(graf, gLastSymbolHit);
            PaletteInvertSymbol(graf, cell);
            UWNDCLOSEDC(c, palette, graf, 0);
        }
    }
    if (send && idApp) UMSGSEND(gClient, idApp, umsg::Action, kFirstToolCommand + cell, 0);
    gLastSymbolHit = cell;
}
