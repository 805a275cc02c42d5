// The record holds three sizes: the live one, which follows a drag and is
// the dialog's answer; the shown one, which the control draws and which
// changes only when a drag ends; and the starting one. A press on a handle
// starts one tracker, which lives until the button is released. Should the
// dialog end while a drag is still under way (Escape with the button held),
// that drag is ended with it, so no tracker outlives the dialog's control.

#include "shell/StdSizeDialog.h"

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
#include "shell/DrawingSizeDialog.h"
#include "shell/StdSizeDlgTracker.h"
#include "shell/WindowPlacement.h"

UId gStdSizeWindow = 0;

namespace {

constexpr int16_t kReach = 4;
constexpr int16_t kHandleHalf = 2;
constexpr int32_t kEscape = 27;
constexpr int32_t kCancelKey = -4;
constexpr uint16_t kCancelFlag = 4;

int32_t ItemOf(UId inst) {
    Client quiet;
    return static_cast<int32_t>(UINSTGETUSERDATA(quiet, inst));
}

stdSizeStruct* RecordOf() {
    if (!gStdSizeWindow) return nullptr;
    Client quiet;
    return reinterpret_cast<stdSizeStruct*>(UINSTGETUSERDATA(quiet, gStdSizeWindow));
}

bool Near(int16_t centre, int16_t v) { return v >= centre - kReach && v < centre + kReach; }

void InvertHandle(UId graf, int32_t x, int32_t y) {
    const URect r{static_cast<int16_t>(x - kHandleHalf), static_cast<int16_t>(y - kHandleHalf),
                  static_cast<int16_t>(x + kHandleHalf), static_cast<int16_t>(y + kHandleHalf)};
    Client c;
    UGRAFDRAWRECT(c, graf, &r, uverb::Invert);
}

void DrawSize(UId graf, int16_t w, int16_t h) {
    Client c;
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::Copy;
    pen.colour = UGrafColor{0, 0, 0, 0};
    pen.width = 1;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x1 | 0x4 | 0x8 | 0x20, &pen);
    const URect frame{0, 0, w, h};
    UGRAFDRAWRECT(c, graf, &frame, uverb::Frame);
    InvertHandle(graf, w / 2, h);
    InvertHandle(graf, w, h / 2);
    InvertHandle(graf, w, h);
}

void StartDrag(stdSizeStruct& r, UId control, tagPOINT press, int32_t handle) {
    auto* tracker = new StdSizeDlgTracker;
    tracker->IStdSizeDlgTracker(&r, control, press, tagPOINT{r.smallestWidth, r.smallestHeight},
                                tagPOINT{r.largestWidth, r.largestHeight});
    tracker->InitResizeRect(tagRECT{0, 0, r.width, r.height}, press, handle, 1);
    if (r.snapToGrid) tracker->SetGridding(true, tagPOINT{r.gridH, r.gridV});
    tracker->HandleTrackBegin(press, tagPOINT{4, 4});
}

// A drag of this dialog still under way when it closes ends with it.
void EndDragOf(UId control) {
    auto* tracker = dynamic_cast<StdSizeDlgTracker*>(gCurrentTracker);
    if (!tracker || tracker->fViewInst != control) return;
    gCurrentTracker = nullptr;
    tracker->RemoveViewFilter();
    tracker->RemoveTimerFilter();
    tracker->Free();
}

void End(intptr_t result) {
    Client quiet;
    UWNDEXECEND(quiet, gStdSizeWindow, result);
}

void Cancel(stdSizeStruct& r) {
    r.shownWidth = r.startWidth;
    r.shownHeight = r.startHeight;
    End(0);
}

void Confirm(stdSizeStruct& r) {
    r.shownWidth = r.width;
    r.shownHeight = r.height;
    End(1);
}

int32_t ButtonClick(UMsg* msg) {
    stdSizeStruct* r = RecordOf();
    if (!r) return 1;
    switch (ItemOf(msg->inst)) {
    case kStdSizeCancel: Cancel(*r); return 0;
    case kStdSizeOK: Confirm(*r); return 0;
    default: return 1;
    }
}

UId DrawingControl() {
    Client quiet;
    for (UId k = gStdSizeWindow ? UINSTGETREL(quiet, gStdSizeWindow, urel::FirstChild) : 0; k;
         k = UINSTGETREL(quiet, k, urel::NextSibling))
        if (UINSTGETUSERDATA(quiet, k) == kStdSizeDrawing) return k;
    return 0;
}

}  // namespace

int32_t StdSizeHandleAt(int16_t w, int16_t h, int16_t x, int16_t y) {
    const int16_t halfW = static_cast<int16_t>(w / 2), halfH = static_cast<int16_t>(h / 2);
    if (Near(halfW, x) && Near(h, y)) return stdsizehandle::Bottom;
    if (Near(w, x) && Near(halfH, y)) return stdsizehandle::Right;
    if (Near(w, x) && Near(h, y)) return stdsizehandle::Corner;
    return stdsizehandle::None;
}

void StdSizeText(const stdSizeStruct& r, char* out, size_t size) {
    if (!out || size == 0) return;
    double w = r.width, h = r.height;
    const char* word = " pixels";
    if (r.unit == 1) {
        w = PIXEL2INCH(w), h = PIXEL2INCH(h);
        word = " inches";
    } else if (r.unit == 2) {
        w = PIXEL2CENTI(w), h = PIXEL2CENTI(h);
        word = " cent.";
    }
    std::snprintf(out, size, "%.2f X %.2f%s", w, h, word);
}

void ShowStdSizeText(const stdSizeStruct& r) {
    if (!gStdSizeWindow) return;
    char text[128];
    StdSizeText(r, text, sizeof text);
    Client quiet;
    for (UId k = UINSTGETREL(quiet, gStdSizeWindow, urel::FirstChild); k; k = UINSTGETREL(quiet, k, urel::NextSibling))
        if (UINSTGETUSERDATA(quiet, k) == kStdSizeText)
            UMSGSEND(quiet, k, umsg::SetText, 0, reinterpret_cast<intptr_t>(text));
}

bool DoStdSize(UId parent, stdSizeStruct& record) {
    record.shownWidth = record.startWidth = record.width;
    record.shownHeight = record.startHeight = record.height;
    RegisterDialogProcs();
    UId control = 0;
    struct Forget {
        UId& control;
        ~Forget() {
            EndDragOf(control);
            gStdSizeWindow = 0;
        }
    } forget{control};
    DialogRun run;
    if (!run.PrepareFilter("MACSTDSIZECALLBACK") || !run.OpenResources() || !run.MakePack(kStdSizeLayout) ||
        !run.LoadWindow()) {
        toolkit::clearStatus(gClient);
        return false;
    }
    CenterWindowInWindow(parent ? parent : idApp, run.Window());
    UINSTSETUSERDATA(gClient, run.Window(), reinterpret_cast<intptr_t>(&record));
    gStdSizeWindow = run.Window();
    control = DrawingControl();
    ShowStdSizeText(record);
    return run.RunModal() == 1;
}

int32_t MACSTDSIZECALLBACK(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) == 1) return 1;
    if (msg->type == umsg::Click) return ButtonClick(msg);
    if (msg->type != umsg::KeyDown) return 1;
    stdSizeStruct* r = RecordOf();
    if (!r) return 1;
    Client quiet;
    const int32_t key = UKEYGETUNIVERSAL(quiet, msg);
    if (key == 0) return 1;
    if (key == kEscape || (key == kCancelKey && (msg->flags & kCancelFlag))) {
        Cancel(*r);
        return 0;
    }
    const int32_t item = ItemOf(msg->inst);
    if (item == kStdSizeCancel) Cancel(*r);
    if (item == kStdSizeOK) Confirm(*r);
    return 0;
}

int32_t STDSIZEVOIDFILTER(UMsg* msg, intptr_t) {
    if (!msg || MsgPhase(msg) == 1) return 1;
    stdSizeStruct* r = RecordOf();
    if (!r) return 1;
    switch (msg->type) {
    case umsg::Draw:
        if (!msg->p1) return 1;
        DrawSize(static_cast<UId>(msg->p1), r->shownWidth, r->shownHeight);
        return 0;
    case umsg::MouseDown: {
        const tagPOINT press{UPointX(msg->p1), UPointY(msg->p1)};
        const int32_t handle = StdSizeHandleAt(r->width, r->height, press.x, press.y);
        if (handle == stdsizehandle::None) return 1;
        StartDrag(*r, msg->inst, press, handle);
        return 0;
    }
    default: return 1;
    }
}
