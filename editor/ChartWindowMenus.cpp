// The chart window's menu set-up: what the selection allows, and the
// attribute menus from the selection census (a uniform value checked, a
// mixed one unchecking its menu, an absent one showing the document
// default), with the Text menus and the current text attributes.
//
// Menu items keep their check marks until the program changes them, so each
// family whose item depends on a value unchecks its whole menu before it
// checks the one item.
#include <cstring>

#include "document/LineAttributes.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "document/ShapePredicates.h"
#include "editor/ArrowDirection.h"
#include "editor/OMChartWindow.h"
#include "editor/SelectionCensus.h"
#include "framework/Failure.h"
#include "framework/Strings.h"
#include "imaging/DocumentColours.h"
#include "imaging/TextAttributes.h"
#include "shell/Clipboard.h"
#include "shell/MenuBar.h"
#include "shell/MenuHelpers.h"
#include "text/CurrentFontInfo.h"
#include "text/FontManager.h"

namespace {

enum : int32_t {
    kCmdPaste = 347, kCmdCut = 345, kCmdCopy = 346, kCmdClear = 348, kCmdDuplicate = 350,
    kCmdSelectLines = 352, kCmdRecentFonts = 398, kCmdPrint = 310, kCmdShowRulers = 460,
    kCmdLineDistance = 670, kCmdOrder = 680, kCmdAlign = 681, kCmdAlignToGrid = 682, kCmdStdSize = 684,
    kCmdChangeShape = 686, kCmdAutoRenumber = 711, kCmdManualRenumber = 712, kCmdSuppressNumber = 714,
    kCmdDisplayNumber = 715, kCmdShadowAll = 716, kCmdDashed = 621, kCmdNotecard = 676,
    kCmdDeleteNotecard = 677, kCmdNotecardTitle = 678, kCmdBoundTextPlain = 666, kCmdBoundTextStyled = 667,
    kCmdTransparent = 454, kCmdWhite = 455,
};
enum : int32_t { kViewMenu = 466, kBoundTextMenu = 619 };
constexpr int32_t kPenPatternBase = 498, kFillPatternBase = 555;

bool Uniform(CensusState s) { return s == CensusState::Uniform; }

void CheckPattern(CensusState state, int32_t base, int32_t fallback, int32_t value, void (*uncheckAll)()) {
    uncheckAll();
    if (state == CensusState::Mixed) return;
    MBCheckByCommandNumber(base + (state == CensusState::Uniform ? value : fallback), true);
}

void CheckArrow(int32_t direction) {
    static constexpr int32_t kItems[] = {651, 653, 652, 654};
    MBUncheckAllArrows();
    if (direction >= 0 && direction <= 3) MBCheckByCommandNumber(kItems[direction], true);
}

void CheckThickness(int16_t thickness) {
    MBUncheckAllPenSizes();
    switch (thickness) {
    case 64: MBCheckByCommandNumber(659, true); break;
    case 1: MBCheckByCommandNumber(660, true); break;
    case 2: MBCheckByCommandNumber(661, true); break;
    case 3: MBCheckByCommandNumber(662, true); break;
    case 4: MBCheckByCommandNumber(663, true); break;
    default: break;
    }
}

void SetUpAttributeMenus(const tyCensusStruct& c, const OMDefaultRec& d, bool editing) {
    CheckPattern(GraphicState(c, kCensusPenPat), kPenPatternBase, d.penPattern, c.penPattern, MBUncheckAllPenPatterns);
    CheckPattern(GraphicState(c, kCensusFillPat), kFillPatternBase, d.fillPattern, c.fillPattern,
                 MBUncheckAllFillPatterns);

    switch (GraphicState(c, kCensusPenColor)) {
    case CensusState::Absent: MBCheckPenColor(static_cast<int16_t>(d.penColor)); break;
    case CensusState::Uniform: MBCheckPenColor(static_cast<int16_t>(c.penColor)); break;
    case CensusState::Mixed: MBUncheckAllPenColors(); break;
    }
    switch (GraphicState(c, kCensusFillColor)) {
    case CensusState::Absent: MBCheckFillColor(static_cast<int16_t>(d.fillColor)); break;
    case CensusState::Uniform: MBCheckFillColor(static_cast<int16_t>(c.fillColor)); break;
    case CensusState::Mixed: MBUncheckAllFillColors(); break;
    }
    switch (GraphicState(c, kCensusLinePath)) {
    case CensusState::Absent:
        MBUncheckAllLinePaths();
        MBCheckLinePath(d.pathType);
        break;
    case CensusState::Uniform:
        MBUncheckAllLinePaths();
        MBCheckLinePath(static_cast<int16_t>(c.linePath));
        break;
    case CensusState::Mixed: MBUncheckAllLinePaths(); break;
    }
    switch (GraphicState(c, kCensusDashed)) {
    case CensusState::Absent: MBCheckByCommandNumber(kCmdDashed, IsDashed(d.lineAttr)); break;
    case CensusState::Uniform: MBCheckByCommandNumber(kCmdDashed, c.dashed != 0); break;
    case CensusState::Mixed: MBCheckByCommandNumber(kCmdDashed, false); break;
    }
    switch (GraphicState(c, kCensusArrow)) {
    case CensusState::Absent: CheckArrow(d.arrowDirection); break;
    case CensusState::Uniform: CheckArrow(static_cast<int32_t>(c.arrowDirection)); break;
    case CensusState::Mixed: MBUncheckAllArrows(); break;
    }
    switch (GraphicState(c, kCensusThickness)) {
    case CensusState::Absent: CheckThickness(GetLineThickness(d.lineAttr)); break;
    case CensusState::Uniform: CheckThickness(c.thickness); break;
    case CensusState::Mixed: MBUncheckAllPenSizes(); break;
    }
    const CensusState bound = GraphicState(c, kCensusBoundText);
    MBUncheckAllFor(kBoundTextMenu);
    if (bound != CensusState::Mixed) {
        const uint32_t style = bound == CensusState::Uniform ? c.boundTextStyle : d.bindStyle;
        MBCheckByCommandNumber(style ? kCmdBoundTextStyled : kCmdBoundTextPlain, true);
    }

    MBUncheckAllTextBackgrounds();
    const CensusState back = TextState(c, kCensusTextBack);
    if (!editing && back != CensusState::Mixed) {
        const uint8_t value = back == CensusState::Uniform ? c.textBackground : d.textBackground;
        MBCheckByCommandNumber(value == 1 ? kCmdTransparent : kCmdWhite, true);
    }

    const CensusState note = GraphicState(c, kCensusNotecard);
    if (note == CensusState::Uniform && (c.notecardState == kNotecardOpen || c.notecardState == kNotecardClosed)) {
        MBSetNotecard(false);
        MBEnableByCommandNumber(kCmdNotecard, true);
        MBEnableByCommandNumber(kCmdDeleteNotecard, true);
        MBEnableByCommandNumber(kCmdNotecardTitle, true);
    } else if (note == CensusState::Uniform && c.notecardState == kNotecardNone) {
        MBSetNotecard(true);
        MBEnableByCommandNumber(kCmdNotecard, true);
        MBEnableByCommandNumber(kCmdDeleteNotecard, false);
        MBEnableByCommandNumber(kCmdNotecardTitle, false);
    } else {
        MBEnableByCommandNumber(kCmdNotecard, false);
        MBEnableByCommandNumber(kCmdDeleteNotecard, false);
        MBEnableByCommandNumber(kCmdNotecardTitle, false);
    }
}

struct DefaultsLock {
    TDocRoot* root;
    OMDefaultRec* defaults;
    explicit DefaultsLock(TDocRoot* r) : root(r), defaults(r->LockDefaults()) {}
    ~DefaultsLock() {
        if (defaults) root->UnlockDefaults();
    }
    DefaultsLock(const DefaultsLock&) = delete;
    DefaultsLock& operator=(const DefaultsLock&) = delete;
};

}  // namespace

bool CanTheaseSymbolsChangeShape(void* object, intptr_t record) {
    auto* test = reinterpret_cast<ChangeShapeTest*>(record);
    if (!ShapeCanBeChangedTo(static_cast<OMObjectRec*>(object)->shape, test->tool)) test->canChange = false;
    return test->canChange;
}

void OMChartWindow::DoSetupTextMenus(FontMapper* mapper, const OMDefaultRec& d, const tyCensusStruct& c) {
    tyCurrentFontInfo& cur = gCurrentFontInfo;
    std::memset(&cur, 0, sizeof cur);

    const CensusState size = TextState(c, kCensusSize);
    if (size != CensusState::Absent) {
        MBQDCheckSize(c.size, Uniform(size));
        cur.size = c.size;
        if (Uniform(size)) cur.mask |= kFontInfoSize;
    } else {
        MBQDCheckSize(d.fontSize, true);
        cur.size = d.fontSize;
        cur.mask |= kFontInfoSize;
    }

    const CensusState plain = TextState(c, kCensusPlain);
    if (plain == CensusState::Absent) {
        MBQDCheckStyle(d.textStyle, true);
        cur.style = d.textStyle;
        cur.mask |= kFontInfoStyle;
    } else if (Uniform(plain) && c.plain) {
        MBQDCheckStyle(0, true);
        cur.style = 0;
        cur.mask |= kFontInfoStyle;
    } else if (Uniform(plain) || !c.plain) {
        const struct { uint16_t bit; uint8_t value; uint8_t face; } styles[] = {
            {kCensusBold, c.bold, 1},        {kCensusItalic, c.italic, 2},     {kCensusUnderline, c.underline, 4},
            {kCensusOutline, c.outline, 8},  {kCensusShadow, c.shadow, 16},    {kCensusCondense, c.condense, 32},
            {kCensusExtend, c.extend, 64},
        };
        uint8_t bits = 0;
        for (const auto& s : styles)
            if ((c.textUniform & s.bit) && s.value) bits |= s.face;
        MBQDCheckStyle(bits, true);
        cur.style = bits;
        cur.mask |= kFontInfoStyle;
    } else {
        MBQDCheckStyle(0, false);
    }

    const CensusState just = TextState(c, kCensusJust);
    if (just != CensusState::Absent) {
        MBQDCheckJust(c.justification, Uniform(just));
        cur.justification = c.justification;
        if (Uniform(just)) cur.mask |= kFontInfoJust;
    } else {
        MBQDCheckJust(d.textJustification, true);
        cur.justification = d.textJustification;
        cur.mask |= kFontInfoJust;
    }

    const CensusState colour = TextState(c, kCensusTextColor);
    if (colour != CensusState::Absent) {
        const int32_t number = CvtRGBColorToClassic(c.textColor);
        MBQDCheckColor(static_cast<int16_t>(number), Uniform(colour));
        cur.color = c.textColor;
        cur.colorNumber = number;
        if (Uniform(colour)) cur.mask |= kFontInfoColorNumber | kFontInfoRGB;
    } else {
        MBQDCheckColor(static_cast<int16_t>(d.textColor), true);
        cur.colorNumber = static_cast<int32_t>(d.textColor);
        MapVLTToRGBColor(cur.color, cur.colorNumber);
        cur.mask |= kFontInfoColorNumber | kFontInfoRGB;
    }

    const CensusState font = TextState(c, kCensusFont);
    const int16_t number = font != CensusState::Absent ? c.font : d.textFont;
    VStr255 name;
    FontManager::FMGetFontName(mapper, number, &name);
    MBQDCheckFont(name.GetString(), font == CensusState::Absent || Uniform(font));
    cur.fontNumber = number;
    // A face name longer than the record holds is left out rather than cut:
    // the number still names the font.
    const size_t length = std::strlen(name.GetString());
    const bool fits = length < sizeof cur.faceName;
    if (fits) std::memcpy(cur.faceName, name.GetString(), length + 1);
    if (font != CensusState::Mixed) cur.mask |= (fits ? kFontInfoFaceName : 0) | kFontInfoFontNumber;
}

void OMChartWindow::DoSetupMenus() {
    VEvtHandler::DoSetupMenus();
    MBEnableByCommandNumber(kCmdRecentFonts, gRecentFontList != nullptr);
    const bool editing = GetEditText() != 0;
    if (editing) DoEditSetupMenus();

    TDocRoot* root = GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(fDrawing);
    TakeCensus(&dwg->census, dwg);
    DefaultsLock lock(root);
    FailNIL(lock.defaults);
    const OMDefaultRec& d = *lock.defaults;
    const int32_t L = root->GetCountOfLinesSelected(fDrawing);
    const int32_t S = root->GetCountOfSymbolsSelected(fDrawing);
    const int32_t P = root->GetCountOfPalLinesSelected(fDrawing);
    dwg = root->GetDwgPtr(fDrawing);

    MBCheckByCommandNumber(kCmdShadowAll, d.shadowAll != 0);
    MBSetItemByCommandNumber(kCmdPrint, "Print Drawing...");
    MBSetRuler(d.showRulers != 0);
    MBEnableByCommandNumber(kCmdShowRulers, dwg->zoom != -1);
    MBSetGrid(d.snapToGrid != 0);
    MBSetPageBreaks(d.showPageBreaks != 0);
    MBSetGridLines(d.showGridLines != 0);
    MBUncheckAllFor(kViewMenu);
    MBCheckView(dwg->zoom);

    const bool anyObject = dwg->objects && dwg->objects->Size() >= 1;
    MBEnableByCommandNumber(kCmdAutoRenumber, anyObject);
    MBEnableByCommandNumber(kCmdManualRenumber, anyObject);
    MBEnableByCommandNumber(kCmdOrder, S == 1);
    MBEnableByCommandNumber(kCmdAlign, S + P > 1);

    ChangeShapeTest test;
    test.tool = GetOMDocument()->GetCurrentTool();
    if (dwg->objects && S > 0) dwg->objects->ForEachSelectedObject(CanTheaseSymbolsChangeShape, reinterpret_cast<intptr_t>(&test));

    if (!editing) {
        MBEnableByCommandNumber(kCmdPaste, gClipboard && (gClipboard->HasHandle() || gClipboard->HasText() ||
                                                          gClipboard->HasBitmap() || gClipboard->HasScript()));
        MBEnableByCommandNumber(kCmdCut, S + P > 0);
        MBEnableByCommandNumber(kCmdCopy, S + P > 0);
        MBEnableByCommandNumber(kCmdClear, S + P + L > 0);
    }
    MBEnableByCommandNumber(kCmdAlignToGrid, S + P > 0);
    MBEnableByCommandNumber(kCmdDuplicate, S + P > 0);
    MBEnableByCommandNumber(kCmdChangeShape, S > 0 && test.canChange);
    MBEnableByCommandNumber(kCmdStdSize, S > 0);
    MBEnableByCommandNumber(kCmdSuppressNumber, S > 0);
    MBEnableByCommandNumber(kCmdDisplayNumber, S > 0);
    MBEnableByCommandNumber(kCmdLineDistance, L > 0);
    MBEnableByCommandNumber(kCmdSelectLines, true);

    dwg = root->GetDwgPtr(fDrawing);
    SetUpAttributeMenus(dwg->census, d, editing);
    // While a text is edited the Text menus show its selection, as the
    // editing's set-up above left them.
    if (!editing) DoSetupTextMenus(root->fontMapper, d, dwg->census);
}
