#include "shell/StatusBox.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "shell/DialogConventions.h"

StatusProgress gStatusProgress;
UId gStatusAlert = 0;
UId gStatusAlertResPacket = 0;
int16_t gStatusCount = 0;
UId gIdOfStatusVoid = 0;

namespace {

constexpr int32_t kLayoutType = 264;
constexpr int32_t kMessageSize = 256;
constexpr UGrafColor kBarGrey{128, 128, 128, 0};

// The message shown before the last change.
char gSaved[kMessageSize] = "";
int16_t gBarDrawnTo = 0;  // the filled part's right edge as last drawn
// The count from which the bar reaches past gBarDrawnTo, for the total it was
// worked out for: below it a count's step leaves the bar as it is, which is
// found without the division.
int32_t gGrowsAt = 0;
int32_t gGrowsFor = 0;

// The filled part's right edge for the count: count x 269 / total, worked in
// floating point and cut, never past 268; nothing while the total is unknown.
int16_t FilledTo() {
    const StatusProgress& p = gStatusProgress;
    if (p.total <= 0 || p.count <= 0) return 0;
    double right = static_cast<double>(p.count) * kStatusBarFrame.right / p.total;
    if (right > kStatusBarFillMost) return kStatusBarFillMost;
    return static_cast<int16_t>(right);
}

// Keeps where the bar was drawn to and the count from which it grows past
// that: the least count c with c x 269 / total cut above right.
void SetBarDrawnTo(int16_t right) {
    gBarDrawnTo = right;
    const int32_t total = gStatusProgress.total;
    gGrowsFor = total;
    if (total <= 0 || right >= kStatusBarFillMost) {
        gGrowsAt = INT32_MAX;
        return;
    }
    const int64_t beyond = (static_cast<int64_t>(right) + 1) * total;
    const int64_t at = (beyond + kStatusBarFrame.right - 1) / kStatusBarFrame.right;
    gGrowsAt = at > INT32_MAX ? INT32_MAX : static_cast<int32_t>(at);
}

// The box's display: its first item.
UId Display() {
    Client c;
    return gStatusAlert ? UINSTGETREL(c, gStatusAlert, urel::FirstChild) : 0;
}

void ResetProgress() {
    gStatusProgress = StatusProgress{};
    gIdOfStatusVoid = 0;
    SetBarDrawnTo(0);
}

UId OpenBox() {
    Client c;
    // The layout names the drawing area's filter.
    UMODREGISTERPROC(c, "STATUSVOIDFILTER", reinterpret_cast<UProc>(&STATUSVOIDFILTER));
    gStatusAlertResPacket = URESCREATEPACK(c, idResFile, kLayoutType, kStatusBoxLayout);
    if (!gStatusAlertResPacket) return 0;
    UId box = UINSTLOAD(c, idApp, gStatusAlertResPacket, nullptr, 0);
    if (!box) return 0;
    // Shown first: a window's frame is only known for certain once it is.
    UMSGSEND(c, box, umsg::Activate, 1, 0);
    CenterWindowOnScreen(box);
    return box;
}

}  // namespace

const char* StatusMessage() {
    static char shown[kMessageSize];
    shown[0] = '\0';
    if (UId display = Display()) {
        Client c;
        UMSGSEND(c, display, umsg::GetText, kMessageSize - 1, reinterpret_cast<intptr_t>(shown));
    }
    return shown;
}

void DoStatusAlert(const char* message, bool nest) {
    if (!gStatusAlert) {
        gStatusAlert = OpenBox();
        if (!gStatusAlert) return;
        if (nest) gStatusCount = 1;
        gSaved[0] = '\0';
    } else if (nest) {
        ++gStatusCount;
    }
    ChangeStatusMessage(message);
}

void ChangeStatusMessage(const char* message) {
    UId display = Display();
    if (!display) return;
    Client c;
    gSaved[0] = '\0';
    UMSGSEND(c, display, umsg::GetText, kMessageSize - 1, reinterpret_cast<intptr_t>(gSaved));
    UMSGSEND(c, display, umsg::SetText, 0, reinterpret_cast<intptr_t>(message ? message : ""));
    UWNDUPDATE(c, gStatusAlert);
}

void EndStatusAlert(bool nest) {
    if (!gStatusAlert) return;
    if (nest && gStatusCount > 0) --gStatusCount;
    if (gStatusCount != 0) {
        char previous[kMessageSize];
        std::memcpy(previous, gSaved[0] ? gSaved : "Working...", kMessageSize);
        previous[kMessageSize - 1] = '\0';
        ChangeStatusMessage(previous);
    } else {
        Client c;
        UINSTDESTROY(c, gStatusAlert, 1);
        gStatusAlert = 0;
    }
    ResetProgress();
}

void StatusCheckingPrintInfo(bool nest) { DoStatusAlert("Checking printer information...", nest); }
void StatusReadingFonts(bool nest) { DoStatusAlert("Reading fonts...", nest); }
void StatusOpening(bool nest) { DoStatusAlert("Opening document...", nest); }

void SetStatusItemTotal(int32_t total) {
    gStatusProgress.total = total;
    gStatusProgress.count = 1;
    if (!gStatusAlert) return;
    Client c;
    // The drawing area is the box's second item.
    if (!gIdOfStatusVoid) {
        if (UId first = UINSTGETREL(c, gStatusAlert, urel::FirstChild))
            gIdOfStatusVoid = UINSTGETREL(c, first, urel::NextSibling);
    }
    if (!gIdOfStatusVoid) return;
    SetBarDrawnTo(0);
    if (total != 0) {
        UMSGSEND(c, gIdOfStatusVoid, umsg::Show, 1, 0);
        DrawStatusOnVoid(0, true);
    } else {
        UMSGSEND(c, gIdOfStatusVoid, umsg::Show, 0, 0);
    }
}

void IncrementStatusItemCount(int32_t n) {
    if (gStatusProgress.total == 0) return;
    gStatusProgress.count += n;
    if (!gIdOfStatusVoid) return;
    // Only a bar that grows by a pixel is drawn again; most steps are known
    // not to from the count alone.
    if (gStatusProgress.count < gGrowsAt && gStatusProgress.total == gGrowsFor) return;
    if (FilledTo() > gBarDrawnTo) DrawStatusOnVoid(0, false);
}

void SetupStatusVoidAttrs(UId graf) {
    Client c;
    UGrafFill fill{};
    fill.style = ugrafstyle::Solid;
    fill.mode = ugrafmode::Copy;
    fill.colour = kBarGrey;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1 | 0x4 | 0x8, &fill);
    UGrafPen pen{};
    pen.style = ugrafstyle::Solid;
    pen.mode = ugrafmode::Copy;
    pen.colour = UGrafColor{0, 0, 0, 0};
    pen.width = 1;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x1 | 0x4 | 0x8 | 0x20, &pen);
}

void DrawStatusOnVoid(UId graf, bool fresh) {
    if (!gIdOfStatusVoid) return;
    Client c;
    bool own = graf == 0;
    if (own) {
        graf = UWNDOPENDC(c, gIdOfStatusVoid, 1);
        if (!graf) return;
    }
    SetupStatusVoidAttrs(graf);
    if (!own || fresh) {
        UGRAFDRAWRECT(c, graf, &kStatusBarFrame, uverb::Erase);
        UGRAFDRAWRECT(c, graf, &kStatusBarFrame, uverb::Frame);
    }
    int16_t right = FilledTo();
    if (gStatusProgress.count > 0 && right > kStatusBarFillLeft) {
        URect filled{kStatusBarFillLeft, kStatusBarFillTop, right, kStatusBarFillBottom};
        UGRAFDRAWRECT(c, graf, &filled, uverb::Fill);
    }
    SetBarDrawnTo(right);
    if (own) UWNDCLOSEDC(c, gIdOfStatusVoid, graf, 0);
}

int32_t STATUSVOIDFILTER(UMsg* msg, intptr_t) {
    if (msg->type != umsg::Draw) return 1;
    DrawStatusOnVoid(static_cast<UId>(msg->p1), true);
    return 0;
}
