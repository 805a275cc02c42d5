#include "shell/StatusBox.h"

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
constexpr size_t kMessageSize = 256;
// Where the layout puts the message and the drawing area, in the box's
// pixels (dialog units are 2 pixels).
constexpr int16_t kMessageLeft = 10, kMessageBaseline = 34;
constexpr int16_t kAreaLeft = 10, kAreaTop = 50;
constexpr UGrafColor kBarGrey{128, 128, 128, 0};

char gShown[kMessageSize] = "Checking...";
char gSaved[kMessageSize] = "";
bool gBarShown = false;
int16_t gBarDrawnTo = 0;  // the filled part's right edge as last drawn

// Messages longer than the box holds are cut at its buffer.
void Copy(char* to, const char* from) {
    size_t n = from ? strnlen(from, kMessageSize - 1) : 0;
    if (n) std::memmove(to, from, n);
    to[n] = '\0';
}

URect InBox(URect r) {
    return URect{static_cast<int16_t>(r.left + kAreaLeft), static_cast<int16_t>(r.top + kAreaTop),
                 static_cast<int16_t>(r.right + kAreaLeft), static_cast<int16_t>(r.bottom + kAreaTop)};
}

// The filled part's right edge for the count: count x 269 / total, worked in
// floating point and cut, never past 268; nothing while the total is unknown.
int16_t FilledTo() {
    const StatusProgress& p = gStatusProgress;
    if (p.total <= 0 || p.count <= 0) return 0;
    double right = static_cast<double>(p.count) * kStatusBarFrame.right / p.total;
    if (right > kStatusBarFillMost) return kStatusBarFillMost;
    return static_cast<int16_t>(right);
}

void DrawMessage(UId graf) {
    UGrafText text{};
    text.mode = 4;  // the background left alone
    text.colour = UGrafColor{0, 0, 0, 0};
    Client c;
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x1 | 0x4, &text);
    UGRAFMOVETO(c, graf, kMessageLeft, kMessageBaseline);
    UGRAFDRAWTEXT(c, graf, gShown, static_cast<int32_t>(std::strlen(gShown)), 0);
}

void DrawBox(UId graf) {
    DrawMessage(graf);
    if (gBarShown) DrawStatusOnVoid(graf, true);
}

// Draws the box now, all of it.
void Redraw() {
    if (!gStatusAlert) return;
    Client c;
    UWNDINVALIDATERECT(c, gStatusAlert, nullptr);
    UWNDUPDATE(c, gStatusAlert);
}

void ResetProgress() {
    gStatusProgress = StatusProgress{};
    gIdOfStatusVoid = 0;
    gBarShown = false;
    gBarDrawnTo = 0;
}

UId OpenBox() {
    Client c;
    UMODREGISTERPROC(c, "STATUSVOIDFILTER", reinterpret_cast<UProc>(&STATUSVOIDFILTER));
    UFilterRec filter{};
    filter.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(c, gClient.module, "STATUSVOIDFILTER"));
    gStatusAlertResPacket = URESCREATEPACK(c, idResFile, kLayoutType, kStatusBoxLayout);
    if (!gStatusAlertResPacket) return 0;
    UId box = UINSTLOAD(c, idApp, gStatusAlertResPacket, &filter, 0);
    if (!box) return 0;
    // Shown first: a window's frame is only known for certain once it is.
    UMSGSEND(c, box, umsg::Activate, 1, 0);
    CenterWindowOnScreen(box);
    return box;
}

}  // namespace

const char* StatusMessage() { return gShown; }

void DoStatusAlert(const char* message, bool nest) {
    if (!gStatusAlert) {
        gStatusAlert = OpenBox();
        if (!gStatusAlert) return;
        if (nest) gStatusCount = 1;
        gSaved[0] = '\0';
        Copy(gShown, "Checking...");
    } else if (nest) {
        ++gStatusCount;
    }
    ChangeStatusMessage(message);
}

void ChangeStatusMessage(const char* message) {
    if (!gStatusAlert) return;
    Copy(gSaved, gShown);
    Copy(gShown, message);
    Redraw();
}

void EndStatusAlert(bool nest) {
    if (!gStatusAlert) return;
    if (nest && gStatusCount > 0) --gStatusCount;
    if (gStatusCount != 0) {
        char previous[kMessageSize];
        Copy(previous, gSaved[0] ? gSaved : "Working...");
        ChangeStatusMessage(previous);
    } else {
        Client c;
        UINSTDESTROY(c, gStatusAlert, 1);
        gStatusAlert = 0;
    }
    ResetProgress();
    Redraw();
}

void StatusCheckingPrintInfo(bool nest) { DoStatusAlert("Checking printer information...", nest); }
void StatusReadingFonts(bool nest) { DoStatusAlert("Reading fonts...", nest); }
void StatusOpening(bool nest) { DoStatusAlert("Opening document...", nest); }

void SetStatusItemTotal(int32_t total) {
    gStatusProgress.total = total;
    gStatusProgress.count = 1;
    if (!gStatusAlert) return;
    if (!gIdOfStatusVoid) gIdOfStatusVoid = gStatusAlert;
    gBarShown = total != 0;
    gBarDrawnTo = 0;
    Redraw();
}

void IncrementStatusItemCount(int32_t n) {
    if (gStatusProgress.total == 0) return;
    gStatusProgress.count += n;
    // Only a bar that grows by a pixel is drawn again.
    if (gIdOfStatusVoid && gBarShown && FilledTo() > gBarDrawnTo) DrawStatusOnVoid(0, false);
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
        URect frame = InBox(kStatusBarFrame);
        UGRAFDRAWRECT(c, graf, &frame, uverb::Erase);
        UGRAFDRAWRECT(c, graf, &frame, uverb::Frame);
    }
    int16_t right = FilledTo();
    if (gStatusProgress.count > 0 && right > kStatusBarFillLeft) {
        URect filled = InBox(URect{kStatusBarFillLeft, kStatusBarFillTop, right, kStatusBarFillBottom});
        UGRAFDRAWRECT(c, graf, &filled, uverb::Fill);
    }
    gBarDrawnTo = right;
    if (own) UWNDCLOSEDC(c, gIdOfStatusVoid, graf, 0);
}

int32_t STATUSVOIDFILTER(UMsg* msg, intptr_t) {
    if (msg->type != umsg::Draw) return 1;
    DrawBox(static_cast<UId>(msg->p1));
    return 0;
}
