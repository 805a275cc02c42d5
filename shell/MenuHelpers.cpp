#include "shell/MenuHelpers.h"

#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "shell/MenuBar.h"

namespace {

constexpr intptr_t kUncheckEvery = 0xFFFF;
constexpr int kTextBytes = 256;

// Menu commands of the menus the families work on.
enum : int32_t {
    kFontMenu = 398, kSizeMenu = 399, kStyleMenu = 400, kJustificationMenu = 401, kTextColorMenu = 402,
    kBackgroundMenu = 403, kViewMenu = 466, kPenPatternMenu = 491, kPenColorMenu = 492, kFillPatternMenu = 494,
    kFillColorMenu = 495, kLinePathMenu = 616, kArrowMenu = 617, kPenSizeMenu = 618, kBoundTextMenu = 619,
    kLineDistanceMenu = 620, kOrderMenu = 680, kNumberMenu = 688,
};

bool IsColour(int16_t colour) { return colour >= 1 && colour <= 8; }

// The item of each value of a family, 0 for none.
int32_t SizeItem(int16_t size) {
    switch (size) {
    case 9: return 408;
    case 10: return 409;
    case 12: return 410;
    case 14: return 411;
    case 18: return 412;
    case 20: return 413;
    case 24: return 414;
    case 28: return 415;
    default: return 0;
    }
}

int32_t JustificationItem(int16_t justification) {
    switch (justification) {
    case 0: return 436;
    case 1: return 437;
    case -1: return 438;
    default: return 0;
    }
}

int32_t ViewItem(int16_t zoom) {
    switch (zoom) {
    case 100: return 483;
    case 75: return 484;
    case 50: return 485;
    case -1: return 486;
    case 200: return 487;
    default: return 0;
    }
}

// The Line Path pictures stand in two columns, path types 1, 3, ... 11 at
// positions 0-5 and 2, 4, ... 12 at 6-11; the number addresses the position.
int32_t LinePathItem(int16_t pathType) {
    if (pathType < 1 || pathType > 12) return 0;
    const int32_t position = pathType % 2 ? (pathType - 1) / 2 : 6 + (pathType - 2) / 2;
    return 631 + position;
}

void CheckIf(int32_t item) {
    if (item) MBCheckByCommandNumber(item, true);
}

}  // namespace

// ---- unchecking whole menus ----

void MBUncheckAllFor(int32_t menuCommand) {
    if (!idApp) return;
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return;
    if (const UId menu = MBFindMenuIDByCommandNo(menuCommand)) {
        AffectingMenus affecting;
        UMSGSEND(gClient, menu, umenumsg::UncheckAll, kUncheckEvery, 0);
    }
    UMENURELEASEMENUBAR(gClient, bar);
}

void MBUncheckAllFonts() { MBUncheckAllFor(kFontMenu); }
void MBUncheckAllSizes() { MBUncheckAllFor(kSizeMenu); }
void MBUncheckAllStyles() { MBUncheckAllFor(kStyleMenu); }
void MBUncheckAllJustifications() { MBUncheckAllFor(kJustificationMenu); }
void MBUncheckAllTextColors() { MBUncheckAllFor(kTextColorMenu); }
void MBUncheckAllTextBackgrounds() { MBUncheckAllFor(kBackgroundMenu); }
void MBUncheckAllPenPatterns() { MBUncheckAllFor(kPenPatternMenu); }
void MBUncheckAllPenColors() { MBUncheckAllFor(kPenColorMenu); }
void MBUncheckAllFillPatterns() { MBUncheckAllFor(kFillPatternMenu); }
void MBUncheckAllFillColors() { MBUncheckAllFor(kFillColorMenu); }
void MBUncheckAllLinePaths() { MBUncheckAllFor(kLinePathMenu); }
void MBUncheckAllArrows() { MBUncheckAllFor(kArrowMenu); }
void MBUncheckAllPenSizes() { MBUncheckAllFor(kPenSizeMenu); }

// ---- checking the item of a value ----

void MBCheckFillColor(int16_t colour) {
    MBUncheckAllFillColors();
    MBCheckByCommandNumber(IsColour(colour) && colour != 2 ? 600 + colour : 602, true);
}

void MBCheckPenColor(int16_t colour) {
    MBUncheckAllPenColors();
    MBCheckByCommandNumber(IsColour(colour) ? 539 + colour : 540, true);
}

void MBCheckTextColor(int16_t colour) { MBCheckByCommandNumber(IsColour(colour) ? 441 + colour : 442, true); }

void MBCheckBackground(bool transparent) { MBCheckByCommandNumber(transparent ? 454 : 455, true); }

void MBCheckJust(int16_t justification) { CheckIf(JustificationItem(justification)); }

void MBCheckSize(int16_t size) {
    if (const int32_t item = SizeItem(size)) {
        MBCheckByCommandNumber(item, true);
        return;
    }
    MBUncheckAllSizes();
    MBCheckByCommandNumber(417, true);
}

void MBCheckStyle(int16_t style) {
    if (style >= 1 && style <= 7) {
        MBCheckByCommandNumber(423 + style, true);
        return;
    }
    // Unchecking the whole menu also clears whichever style was checked.
    MBUncheckAllStyles();
    MBCheckByCommandNumber(423, true);
}

void MBCheckView(int16_t zoom) {
    if (const int32_t item = ViewItem(zoom)) {
        MBCheckByCommandNumber(item, true);
        return;
    }
    MBUncheckAllFor(kViewMenu);
}

void MBCheckArrows(int16_t direction) {
    static constexpr int32_t kItems[] = {651, 653, 652, 654};
    if (direction >= 0 && direction <= 3) MBCheckByCommandNumber(kItems[direction], true);
}

void MBCheckPenSize(int16_t penSize) {
    if (penSize & 0x40) {
        MBCheckByCommandNumber(659, true);
        return;
    }
    const int16_t thickness = penSize & 0x0F;
    if (thickness >= 1 && thickness <= 4) MBCheckByCommandNumber(659 + thickness, true);
}

void MBCheckLinePath(int16_t pathType) {
    if (const int32_t item = LinePathItem(pathType)) {
        MBCheckByCommandNumber(item, true);
        return;
    }
    MBUncheckAllLinePaths();
}

void MBCheckDashed() { MBCheckByCommandNumber(621, true); }
void MBCheckMakeBackup() { MBCheckByCommandNumber(307, true); }

void MBCheckFont(const char* name) {
    if (!name) return;
    const UId fonts = MBFindMenuIDByCommandNo(kFontMenu);
    if (!fonts) return;
    const int32_t count = UMENUGETITEMCOUNT(gClient, fonts);
    for (int32_t position = 0; position < count; ++position) {
        char text[kTextBytes] = "";
        UMENUGETITEMTEXT(gClient, fonts, position, text, sizeof text);
        if (UDSTRICMP(gClient, text, name) == 0) {
            MBCheckByCommandNumber(10000 + position, true);
            return;
        }
    }
}

void MBQDCheckFont(const char* name, bool common) {
    MBUncheckAllFonts();
    if (common) MBCheckFont(name);
}

void MBQDCheckSize(int16_t size, bool common) {
    MBUncheckAllSizes();
    if (common) MBCheckSize(size);
}

void MBQDCheckJust(int16_t justification, bool common) {
    MBUncheckAllJustifications();
    if (common) MBCheckJust(justification);
}

void MBQDCheckColor(int16_t colour, bool common) {
    MBUncheckAllTextColors();
    if (common) MBCheckTextColor(colour);
}

void MBQDCheckBackground(bool transparent, bool common) {
    MBUncheckAllTextBackgrounds();
    if (common) MBCheckBackground(transparent);
}

void MBQDCheckStyle(uint8_t style, bool common) {
    MBUncheckAllStyles();
    if (!common) return;
    if (style == 0) {
        MBCheckByCommandNumber(423, true);
        return;
    }
    for (int bit = 0; bit < 7; ++bit)
        if (style & (1u << bit)) MBCheckByCommandNumber(424 + bit, true);
}

// ---- items with two texts ----

namespace {
struct TwoTexts {
    int32_t item;
    const char* first;   // the flag set
    const char* second;
};
constexpr TwoTexts kRulers{460, "Hide &Rulers", "Show &Rulers"};
constexpr TwoTexts kPageBreaks{461, "Hide &Page Breaks", "Show &Page Breaks"};
constexpr TwoTexts kGridLines{463, "Hide Grid &Lines", "Show Grid &Lines"};
constexpr TwoTexts kGrid{464, "Turn Grid Snap &Off", "Turn Grid Snap &On"};
constexpr TwoTexts kShadow{716, "&Shadow All", "&Shadow Levels"};
constexpr TwoTexts kNotecard{676, "Create &Notecard", "Open &Notecard"};

void Set(const TwoTexts& t, bool flag) { MBSetItemByCommandNumber(t.item, flag ? t.first : t.second); }
void Toggle(const TwoTexts& t) { MBToggleByCommandNumber(t.item, t.first, t.second); }
}  // namespace

void MBSetRuler(bool shown) { Set(kRulers, shown); }
void MBToggleRuler() { Toggle(kRulers); }
void MBSetPageBreaks(bool shown) { Set(kPageBreaks, shown); }
void MBTogglePageBreaks() { Toggle(kPageBreaks); }
void MBSetGridLines(bool shown) { Set(kGridLines, shown); }
void MBToggleGridLines() { Toggle(kGridLines); }
void MBSetGrid(bool snapping) { Set(kGrid, snapping); }
void MBToggleGrid() { Toggle(kGrid); }
void MBSetShadow(bool all) { Set(kShadow, all); }
void MBToggleShadow() { Toggle(kShadow); }

void MBSetNotecard(bool create) {
    Set(kNotecard, create);
    if (!create) MBEnableByCommandNumber(kNotecard.item, true);
}

void MBToggleNotecard() { Toggle(kNotecard); }

// ---- enabling ----

void MBEditEnable(bool undo, bool cut, bool copy, bool paste, bool clear) {
    MBEnableByCommandNumber(343, undo);
    MBEnableByCommandNumber(345, cut);
    MBEnableByCommandNumber(346, copy);
    MBEnableByCommandNumber(347, paste);
    MBEnableByCommandNumber(348, clear);
}

void MBEnableQuit() { MBEnableByCommandNumber(10, true); }
void MBEnableNew() { MBEnableByCommandNumber(300, true); }

void MBEnableFontMenu(bool enable) { MBEnableByCommandNumber(kFontMenu, enable); }
void MBEnableSizeMenu(bool enable) { MBEnableByCommandNumber(kSizeMenu, enable); }
void MBEnableStyleMenu(bool enable) { MBEnableByCommandNumber(kStyleMenu, enable); }
void MBEnableJustificationMenu(bool enable) { MBEnableByCommandNumber(kJustificationMenu, enable); }
void MBEnableTextColorMenu(bool enable) { MBEnableByCommandNumber(kTextColorMenu, enable); }
void MBEnableBackgroundMenu(bool enable) { MBEnableByCommandNumber(kBackgroundMenu, enable); }
void MBEnableViewMenu(bool enable) { MBEnableByCommandNumber(kViewMenu, enable); }
void MBEnablePenPatternMenu(bool enable) { MBEnableByCommandNumber(kPenPatternMenu, enable); }
void MBEnablePenColorMenu(bool enable) { MBEnableByCommandNumber(kPenColorMenu, enable); }
void MBEnableFillPatternMenu(bool enable) { MBEnableByCommandNumber(kFillPatternMenu, enable); }
void MBEnableFillColorMenu(bool enable) { MBEnableByCommandNumber(kFillColorMenu, enable); }
void MBEnableLinePathMenu(bool enable) { MBEnableByCommandNumber(kLinePathMenu, enable); }
void MBEnableArrowDirectionMenu(bool enable) { MBEnableByCommandNumber(kArrowMenu, enable); }
void MBEnablePenThicknessMenu(bool enable) { MBEnableByCommandNumber(kPenSizeMenu, enable); }
void MBEnableBoundTextMenu(bool enable) { MBEnableByCommandNumber(kBoundTextMenu, enable); }
void MBEnableLineDistanceMenu(bool enable) { MBEnableByCommandNumber(kLineDistanceMenu, enable); }
void MBEnableOrderSymbolsMenu(bool enable) { MBEnableByCommandNumber(kOrderMenu, enable); }
void MBEnableNumberSymbolsMenu(bool enable) { MBEnableByCommandNumber(kNumberMenu, enable); }

void MBUncheckDisableFor(UId menu, int16_t count) {
    const int32_t items = UMENUGETITEMCOUNT(gClient, menu);
    const int32_t last = count > 0 && count < items ? count : items;
    AffectingMenus affecting;
    for (int32_t position = 0; position < last; ++position) {
        if (UMENUGETITEMFLAGS(gClient, menu, position) & umenuflag::Submenu) {
            if (const UId sub = UMENUGETSUBMENU(gClient, menu, position)) UMSGSEND(gClient, sub, umsg::Enable, 0, 0);
        } else {
            UMSGSEND(gClient, menu, umenumsg::Check, position, 0);
        }
        UMSGSEND(gClient, menu, umenumsg::ItemState, position, 0);
    }
}

void MBDisableUncheckItems(UId menu) {
    const int32_t items = UMENUGETITEMCOUNT(gClient, menu);
    AffectingMenus affecting;
    for (int32_t position = 0; position < items; ++position) {
        UMSGSEND(gClient, menu, umenumsg::ItemState, position, 0);
        UMSGSEND(gClient, menu, umenumsg::Check, position, 0);
    }
}

bool MBAppendCommandItem(UId menu, const char* text, int32_t command) {
    constexpr int32_t kAppend = -5;
    return MBInsertItem(menu, kAppend, text, umenukind::Command, command);
}

void MBDisableUncheckAll() {}
void MBFixStyleMenu() {}
void MBFixSizeMenu() {}

// ---- families of numbers ----

bool MBIsFontCommand(int32_t command) { return command > 10000; }
bool MBIsPenPatCommand(int32_t command) { return command >= 499 && command <= 534; }
bool MBIsFillPatCommand(int32_t command) { return command >= 556 && command <= 591; }
bool MBIsPenColorCommand(int32_t command) { return command >= 540 && command <= 547; }
bool MBIsFillColorCommand(int32_t command) { return command >= 601 && command <= 608; }
bool MBIsViewCommand(int32_t command) { return command >= 483 && command <= 487; }
bool MBIsLinePathCommand(int32_t command) { return command >= 631 && command <= 642; }
bool MBIsArrowCommand(int32_t command) { return command >= 651 && command <= 654; }
bool MBIsPenThicknessCommand(int32_t command) { return command >= 659 && command <= 663; }
bool MBIsPenSizeCommand(int32_t command) { return MBIsPenThicknessCommand(command); }
bool MBIsBoundTextCommand(int32_t command) { return command == 666 || command == 667; }
bool MBIsWindowCommand(int32_t command) { return command >= 9000 && command <= 9999; }
