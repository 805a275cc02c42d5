// The page grid is laid out once, while the dialog's window is loaded: the
// grid's filter is told of its creation before the window holds the record,
// so it lays out a copy that is then written back into the record. From then
// on every filter reaches the record through the window's user data.
//
// The grid is 200 units each way, one cell per page that fits in 7200
// pixels. A cell is never less than one unit, so pages smaller than 36
// pixels give a grid of 200 cells rather than cells of no size, and a page
// side that is not positive counts as one page: no step divides by zero.
//
// The chosen pages are the filled rectangle from the top-left corner; a new
// choice inverts only the part that changed. Both buttons end the run with
// 0, Cancel first putting the starting pages back; however else the dialog
// goes (its close box, a failure), the starting pages are put back too, so
// only OK keeps a choice.

#include "shell/DrawingSizeDialog.h"

#include <algorithm>
#include <cstdio>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

UId gDrawingSizeWindow = 0;

namespace {

constexpr int32_t kGridUnits = 200;
constexpr int32_t kPixelsOffered = 7200;
constexpr int32_t kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr int32_t kCancelKey = -4;
constexpr uint16_t kCancelFlag = 4;

// The record being laid out while the window loads.
drawingSizeStruct* gGridSetUp = nullptr;
// Set by OK: the choice is kept.
bool gChoiceKept = false;

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

int32_t PagesThatFit(int16_t side) {
    if (side <= 0) return 1;
    return std::clamp<int32_t>(kPixelsOffered / side, 1, kGridUnits);
}

int32_t ItemOf(UId inst) {
    Client quiet;
    return static_cast<int32_t>(UINSTGETUSERDATA(quiet, inst));
}

drawingSizeStruct* RecordOf() {
    if (!gDrawingSizeWindow) return nullptr;
    Client quiet;
    return reinterpret_cast<drawingSizeStruct*>(UINSTGETUSERDATA(quiet, gDrawingSizeWindow));
}

UId GridControl() {
    Client quiet;
    for (UId k = gDrawingSizeWindow ? UINSTGETREL(quiet, gDrawingSizeWindow, urel::FirstChild) : 0; k;
         k = UINSTGETREL(quiet, k, urel::NextSibling))
        if (UINSTGETUSERDATA(quiet, k) == kDrawingSizeGrid) return k;
    return 0;
}

void SetChildText(int32_t id, const char* text) {
    Client quiet;
    for (UId k = UINSTGETREL(quiet, gDrawingSizeWindow, urel::FirstChild); k;
         k = UINSTGETREL(quiet, k, urel::NextSibling))
        if (UINSTGETUSERDATA(quiet, k) == id) UMSGSEND(quiet, k, umsg::SetText, 0, reinterpret_cast<intptr_t>(text));
}

void UpdateTexts(const drawingSizeStruct& r) {
    char text[128];
    DrawingSizeText(r, text, sizeof text);
    SetChildText(kDrawingSizeText, text);
    SetChildText(kDrawingSizeUnitWord, DrawingSizeUnitWord(r.unit));
}

void Invert(UId graf, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left >= right || top >= bottom) return;
    const URect r{Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)};
    Client c;
    UGRAFDRAWRECT(c, graf, &r, uverb::Invert);
}

// Inverts what differs between the area filled up to the old corner and
// the area filled up to the new one.
void InvertChange(UId graf, int16_t oldX, int16_t oldY, int16_t newX, int16_t newY) {
    const int32_t loX = std::min(oldX, newX), hiX = std::max(oldX, newX);
    const int32_t loY = std::min(oldY, newY), hiY = std::max(oldY, newY);
    Invert(graf, loX, 0, hiX, loY);
    Invert(graf, 0, loY, loX, hiY);
    if ((newX > oldX && newY > oldY) || (newX < oldX && newY < oldY)) Invert(graf, loX, loY, hiX, hiY);
}

// Shows the choice now in the record: the filled area moved from the old
// corner to the record's, and the texts.
void ShowChoice(drawingSizeStruct& r, int16_t oldX, int16_t oldY) {
    const UId grid = GridControl();
    Client c;
    const UId graf = grid ? UWNDOPENDC(c, grid, 1) : 0;
    if (!graf) return;
    InvertChange(graf, oldX, oldY, r.cornerAcross, r.cornerDown);
    UWNDCLOSEDC(c, grid, graf, 0);
    UpdateTexts(r);
}

void DrawGrid(UId graf, const drawingSizeStruct& r) {
    Client c;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::Copy;
    pen.colour = UGrafColor{0, 0, 0, 0};
    pen.width = 1;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x1 | 0x4 | 0x8 | 0x20, &pen);
    const URect frame{0, 0, r.gridWidth, r.gridHeight};
    UGRAFDRAWRECT(c, graf, &frame, uverb::Frame);
    for (int32_t i = 1; i <= r.gridColumns; ++i) {
        UGRAFMOVETO(c, graf, i * r.cellWidth, 0);
        UGRAFDRAWLINETO(c, graf, i * r.cellWidth, r.gridHeight, 0);
    }
    for (int32_t i = 1; i <= r.gridRows; ++i) {
        UGRAFMOVETO(c, graf, 0, i * r.cellHeight);
        UGRAFDRAWLINETO(c, graf, r.gridWidth, i * r.cellHeight, 0);
    }
    Invert(graf, 0, 0, r.cornerAcross, r.cornerDown);
}

void Cancel(drawingSizeStruct& r) {
    r.chosenAcross = r.currentAcross;
    r.chosenDown = r.currentDown;
    Client quiet;
    UWNDEXECEND(quiet, gDrawingSizeWindow, 0);
}

void Keep() {
    gChoiceKept = true;
    Client quiet;
    UWNDEXECEND(quiet, gDrawingSizeWindow, 0);
}

// The buttons' clicks, shared by both window filters.
int32_t ButtonClick(UMsg* msg) {
    drawingSizeStruct* r = RecordOf();
    if (!r) return 1;
    switch (ItemOf(msg->inst)) {
    case kDrawingSizeCancel: Cancel(*r); return 0;
    case kDrawingSizeOK: Keep(); return 0;
    default: return 1;
    }
}

// The pages one arrow key steps to: within the grid, and never fewer than
// the minimum.
void StepChoice(drawingSizeStruct& r, int32_t key) {
    int32_t across = r.chosenAcross, down = r.chosenDown;
    if (key == kLeft) --across;
    if (key == kRight) ++across;
    if (key == kUp) --down;
    if (key == kDown) ++down;
    across = std::max<int32_t>(std::min<int32_t>(across, r.gridColumns), std::max<int16_t>(r.neededAcross, 1));
    down = std::max<int32_t>(std::min<int32_t>(down, r.gridRows), std::max<int16_t>(r.neededDown, 1));
    const int16_t oldX = r.cornerAcross, oldY = r.cornerDown;
    r.chosenAcross = Clamp16(across);
    r.chosenDown = Clamp16(down);
    r.cornerAcross = Clamp16(int32_t{r.chosenAcross} * r.cellWidth);
    r.cornerDown = Clamp16(int32_t{r.chosenDown} * r.cellHeight);
    ShowChoice(r, oldX, oldY);
}

}  // namespace

bool RunDrawingSizeDialog(UId parent, drawingSizeStruct& record, const char* windowFilter) {
    record.cornerAcross = record.cornerDown = 0;
    RegisterDialogProcs();
    drawingSizeStruct copy = record;
    gChoiceKept = false;
    struct Forget {
        drawingSizeStruct& record;
        ~Forget() {
            gGridSetUp = nullptr;
            gDrawingSizeWindow = 0;
            if (!gChoiceKept) {
                record.chosenAcross = record.currentAcross;
                record.chosenDown = record.currentDown;
            }
        }
    } forget{record};
    DialogRun run;
    gGridSetUp = &copy;
    const bool made = run.PrepareFilter(windowFilter) && run.OpenResources() && run.MakePack(kDrawingSizeLayout) &&
                      run.LoadWindow();
    gGridSetUp = nullptr;
    if (!made) {
        toolkit::clearStatus(gClient);
        return false;
    }
    record = copy;
    CenterWindowInWindow(parent ? parent : idApp, run.Window());
    UINSTSETUSERDATA(gClient, run.Window(), reinterpret_cast<intptr_t>(&record));
    gDrawingSizeWindow = run.Window();
    run.RunModal();
    return gChoiceKept;
}

double PIXEL2INCH(double pixels) { return pixels / 72.0 + 0.0; }
double INCH2CENTI(double inches) { return inches * 2.54 + 0.0; }
double PIXEL2CENTI(double pixels) { return INCH2CENTI(PIXEL2INCH(pixels)) + 0.0; }

void SetUpPageGrid(drawingSizeStruct& r) {
    const int32_t rows = PagesThatFit(r.pageHeight), columns = PagesThatFit(r.pageWidth);
    r.gridRows = Clamp16(rows);
    r.gridColumns = Clamp16(columns);
    r.cellWidth = Clamp16(kGridUnits / columns);
    r.cellHeight = Clamp16(kGridUnits / rows);
    r.gridWidth = Clamp16(r.cellWidth * columns);
    r.gridHeight = Clamp16(r.cellHeight * rows);
    r.cornerAcross = Clamp16(int32_t{r.currentAcross} * r.cellWidth);
    r.cornerDown = Clamp16(int32_t{r.currentDown} * r.cellHeight);
    r.chosenAcross = r.currentAcross;
    r.chosenDown = r.currentDown;
}

void ChoosePagesAt(drawingSizeStruct& r, int16_t x, int16_t y) {
    const int32_t cw = std::max<int16_t>(r.cellWidth, 1), ch = std::max<int16_t>(r.cellHeight, 1);
    const int32_t across = std::max<int32_t>((std::max<int16_t>(x, 0) + cw - 1) / cw, r.neededAcross);
    const int32_t down = std::max<int32_t>((std::max<int16_t>(y, 0) + ch - 1) / ch, r.neededDown);
    r.chosenAcross = Clamp16(across);
    r.chosenDown = Clamp16(down);
    r.cornerAcross = Clamp16(across * r.cellWidth);
    r.cornerDown = Clamp16(down * r.cellHeight);
}

void DrawingSizeText(const drawingSizeStruct& r, char* out, size_t size) {
    if (!out || size == 0) return;
    const long width = long{r.chosenAcross} * r.pageWidth;
    const long height = long{r.chosenDown} * r.pageHeight;
    if (r.unit == 3) {
        std::snprintf(out, size, "%ld X %ld", width, height);
        return;
    }
    double w = static_cast<double>(width), h = static_cast<double>(height);
    if (r.unit == 1) w = PIXEL2INCH(w), h = PIXEL2INCH(h);
    if (r.unit == 2) w = PIXEL2CENTI(w), h = PIXEL2CENTI(h);
    std::snprintf(out, size, "%.2f X %.2f", w, h);
}

const char* DrawingSizeUnitWord(int16_t unit) {
    return unit == 1 ? "inches" : unit == 2 ? "cent." : "pixels";
}

bool DoDrawingSize(UId parent, drawingSizeStruct& record) {
    RunDrawingSizeDialog(parent, record, "PCDWGSIZECALLBACK");
    return false;
}

int32_t PCDWGSIZECALLBACK(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) == 1 || msg->type != umsg::Click) return 1;
    return ButtonClick(msg);
}

int32_t MACDWGSIZECALLBACK(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) == 1) return 1;
    if (msg->type == umsg::Click) return ButtonClick(msg);
    if (msg->type != umsg::KeyDown) return 1;
    drawingSizeStruct* r = RecordOf();
    if (!r) return 1;
    Client quiet;
    const int32_t key = UKEYGETUNIVERSAL(quiet, msg);
    if (key == 0) return 1;
    if (key == kEscape || (key == kCancelKey && (msg->flags & kCancelFlag))) {
        Cancel(*r);
        return 0;
    }
    if (key >= kLeft && key <= kDown) {
        StepChoice(*r, key);
        return 0;
    }
    const int32_t item = ItemOf(msg->inst);
    if (item == kDrawingSizeCancel) Cancel(*r);
    if (item == kDrawingSizeOK) Keep();
    return 0;
}

int32_t VOIDFILTER(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) == 1) return 1;
    Client quiet;
    switch (msg->type) {
    case umsg::Created: {
        if (!gGridSetUp) return 1;
        SetUpPageGrid(*gGridSetUp);
        UMSGSEND(quiet, msg->inst, umsg::Size, UPackPoint(gGridSetUp->gridWidth, gGridSetUp->gridHeight), 3);
        UMSGSEND(quiet, msg->inst, umsg::Show, 1, 0);
        return 1;
    }
    case umsg::Draw: {
        drawingSizeStruct* r = RecordOf();
        if (!r || !msg->p1) return 1;
        UpdateTexts(*r);
        DrawGrid(static_cast<UId>(msg->p1), *r);
        return 0;
    }
    case umsg::MouseDown: {
        drawingSizeStruct* r = RecordOf();
        if (!r) return 1;
        const int16_t oldX = r->cornerAcross, oldY = r->cornerDown;
        ChoosePagesAt(*r, UPointX(msg->p1), UPointY(msg->p1));
        ShowChoice(*r, oldX, oldY);
        return 0;
    }
    default: return 1;
    }
}
