// Building a dialog runs in steps, each of which may fail: the filter
// procedure is looked up by name, the resource module opened, the layout's
// pack made and the window loaded under the application. A DialogRun holds
// what those steps made and lets it go however the dialog ends, so a dialog
// that fails half way leaves no window and no open module behind. The
// routines on one control find it by its user data among the direct
// children of the window (or of a group box found in it) and raise a failure
// when it is not there, after saying so. AtoNum reads the text of the
// numeric fields without the C library, so that "12a" is refused at the 'a'
// rather than read as 12.

#include "shell/DialogConventions.h"

#include <algorithm>
#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/User.h"
#include "shell/AboutBox.h"
#include "shell/AlignDialog.h"
#include "shell/ChangeModeDialog.h"
#include "shell/DrawingSizeDialog.h"
#include "shell/GridSpacingDialog.h"
#include "shell/NumberDialog.h"
#include "shell/PreferencesDialog.h"
#include "shell/StdSizeDialog.h"
#include "shell/TitleDialog.h"
#include "shell/TwoButtonDialog.h"

namespace {

constexpr int32_t kApplicationModal = 2;
constexpr int32_t kMaxText = 255;
// A failure already reported to the user: nothing more is said of it.
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// Floor of a / 2, for a difference that may be negative.
int32_t HalfDown(int32_t a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

// The child, or a failure once GetChildByData has said it is missing.
UId RequireChild(UId window, int32_t id) {
    const UId child = GetChildByData(window, id);
    if (!child) Failure(kQuietError, kQuietMessage);
    return child;
}

}  // namespace

void CenterWindowOnScreen(UId window) {
    URect screen{}, onScreen{}, inParent{};
    USYSGETSCREENINFO(gClient, &screen);
    if (!UWNDGETFRAME(gClient, window, &onScreen, ucoord::Screen)) return;
    if (!UWNDGETFRAME(gClient, window, &inParent, ucoord::Parent)) return;
    const int32_t width = onScreen.right - onScreen.left;
    const int32_t height = onScreen.bottom - onScreen.top;
    int32_t left = screen.left + HalfDown(screen.right - screen.left - width);
    int32_t top = screen.top + HalfDown(screen.bottom - screen.top - height);
    // The move is given in the parent's coordinates.
    left += inParent.left - onScreen.left;
    top += inParent.top - onScreen.top;
    UMSGSEND(gClient, window, umsg::Move, UPackPoint(static_cast<int16_t>(left), static_cast<int16_t>(top)), 0);
}

// ---- controls ----

UId GetChildByData(UId inst, intptr_t data) {
    Client quiet;
    for (UId child = inst ? UINSTGETREL(quiet, inst, urel::FirstChild) : 0; child;
         child = UINSTGETREL(quiet, child, urel::NextSibling)) {
        if (UINSTGETUSERDATA(quiet, child) == data) return child;
    }
    UDLGMESSAGE(gClient, idApp, "GetChildByData ln:196", kAlignErrorTitle, 0);
    return 0;
}

bool SetTextInDisplay(UId window, int32_t id, int32_t stringList, int32_t index) {
    const UId child = RequireChild(window, id);
    char text[kMaxText + 1] = "";
    const UId module = URESOPENMODULE(gClient, gClient.module, 1);
    if (!module) return false;
    URESGETINDSTR(gClient, module, stringList, index, text, kMaxText);
    const bool found = gClient.code == 0;
    Client quiet;
    URESCLOSE(quiet, module, 0);
    if (!found) return false;
    UMSGSEND(gClient, child, umsg::SetText, 0, reinterpret_cast<intptr_t>(text));
    return true;
}

void SetUserDataIn(UId window, int32_t id, intptr_t value) { UINSTSETUSERDATA(gClient, RequireChild(window, id), value); }

bool ShowInstance(UId window, int32_t id, bool show) {
    UMSGSEND(gClient, RequireChild(window, id), umsg::Show, show ? 1 : 0, 0);
    return true;
}

bool SelectButton(UId window, int32_t id, bool on) {
    UMSGSEND(gClient, RequireChild(window, id), umsg::Click, on ? 1 : 0, 0);
    return true;
}

bool EnableInstance(UId window, int32_t id, bool enable) {
    UMSGSEND(gClient, RequireChild(window, id), umsg::Enable, enable ? 1 : 0, 0);
    return true;
}

bool IsButtonSelected(UId window, int32_t id) {
    return UMSGSEND(gClient, RequireChild(window, id), umsg::GetState, 0, 0) != 0;
}

bool StringIsValidLength(UId window, int32_t id, bool allowEmpty) {
    const UId child = RequireChild(window, id);
    // One character more than may be kept tells a text that is too long.
    char text[kMaxText + 2] = "";
    const intptr_t length = UMSGSEND(gClient, child, umsg::GetText, kMaxText + 1, reinterpret_cast<intptr_t>(text));
    if (length >= kMaxText) {
        MessageBeep(0);
        UDLGMESSAGE(gClient, idApp, "String must be less than 255 characters long", "String Length Error", 0);
        return false;
    }
    if (length == 0 && !allowEmpty) {
        UDLGMESSAGE(gClient, idApp, "String must be at least 1 character long", "String Length Error", 0);
        return false;
    }
    return true;
}

bool AtoNum(const char* text, double* value, uint16_t* position, bool allowDecimal) {
    double number = 0;
    double place = 0.1;  // the worth of the next digit after the point
    bool afterPoint = false;
    bool ok = true;
    size_t at = 0;
    for (; text && text[at]; ++at) {
        const char ch = text[at];
        if (ch >= '0' && ch <= '9') {
            if (!afterPoint) {
                number = number * 10 + (ch - '0');
            } else {
                number += (ch - '0') * place;
                place /= 10;
            }
        } else if (ch == '.' && allowDecimal && !afterPoint) {
            afterPoint = true;
        } else {
            ok = false;
            break;
        }
    }
    if (value) *value = number;
    if (position) *position = static_cast<uint16_t>(std::min<size_t>(at, UINT16_MAX));
    return ok;
}

bool DrawProgramBitmap(UId graf, int32_t bitmap, int16_t x, int16_t y) {
    Client quiet;
    const HDC dc = UGRAFGETNATIVE(quiet, graf);
    if (!dc) return false;
    const HBITMAP picture = LoadBitmap(gClient.module, bitmap);
    if (!picture) return false;
    bool drawn = false;
    if (const HDC memory = CreateCompatibleDC(dc)) {
        const HGDIOBJ previous = SelectObject(memory, picture);
        BITMAP size{};
        if (previous && GetObject(picture, sizeof size, &size) == sizeof size)
            drawn = BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY) != FALSE;
        if (previous) SelectObject(memory, previous);
        DeleteDC(memory);
    }
    DeleteObject(picture);
    UGRAFRELEASENATIVE(quiet, graf, dc);
    return drawn;
}

// ---- building and running ----

const char* DialogSteps::Message() const {
    static constexpr const char* kFirst[] = {"GetFilterProc Error", "OpenResModual Error", "ResMakePack Error",
                                             "WinInstLoad Error"};
    static constexpr const char* kSingle[] = {"Getchild Res 1 Error", "Getchild Res 2 Error", "SetSelection Error"};
    static constexpr const char* kTwice[] = {"Getchild Res 1 Error", "SetSelection Error 1", "Getchild Res 2 Error",
                                             "SetSelection Error 2"};
    if (fPassed < 4) return kFirst[fPassed];
    const int16_t after = static_cast<int16_t>(fPassed - 4);
    if (fNaming == Naming::Single) return after < 3 ? kSingle[after] : "Unknown Error";
    return after < 4 ? kTwice[after] : "Unknown Error";
}

void DialogSteps::Report(const char* title) const {
    Client quiet;
    UDLGMESSAGE(quiet, idApp, Message(), title, 0);
}

DialogRun::~DialogRun() { Close(); }

bool DialogRun::PrepareFilter(const char* procName) {
    UINSTFILTERCLEAR(gClient, &fFilter);
    fFilter.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(gClient, gClient.module, procName));
    return fFilter.proc != nullptr;
}

bool DialogRun::OpenResources() {
    fModule = URESOPENMODULE(gClient, gClient.module, 1);
    return fModule != 0;
}

bool DialogRun::MakePack(int32_t layout) {
    fPack = URESCREATEPACK(gClient, fModule, urestype::Layout, layout);
    return fPack != 0;
}

bool DialogRun::LoadWindow() {
    fWindow = UINSTLOAD(gClient, idApp, fPack, &fFilter, 0);
    return fWindow != 0;
}

UId DialogRun::Build(int32_t layout, const char* procName, DialogSteps* steps) {
    auto step = [&](bool done) {
        if (!done) {
            FailUCS();
            Failure(kQuietError, kQuietMessage);
        }
        if (steps) steps->Passed();
    };
    step(PrepareFilter(procName));
    step(OpenResources());
    step(MakePack(layout));
    step(LoadWindow());
    return fWindow;
}

intptr_t DialogRun::RunModal() {
    const intptr_t result = UWNDEXEC(gClient, fWindow, idApp, 0, kApplicationModal);
    FailUCS();
    return result;
}

void DialogRun::Close() {
    Client quiet;
    if (fWindow) UINSTDESTROY(quiet, fWindow, 1);
    fWindow = 0;
    if (fPack) URESRELEASEPACK(quiet, fPack);
    fPack = 0;
    if (fModule) URESCLOSE(quiet, fModule, 0);
    fModule = 0;
}

void RegisterDialogProcs() {
    Client c;
    UMODREGISTERPROC(c, "ABOUTFILTER", reinterpret_cast<UProc>(&ABOUTFILTER));
    UMODREGISTERPROC(c, "ALIGNDLG", reinterpret_cast<UProc>(&ALIGNDLG));
    UMODREGISTERPROC(c, "DRAWINGTITLEDLG", reinterpret_cast<UProc>(&DRAWINGTITLEDLG));
    UMODREGISTERPROC(c, "DRAWINGTITLEFILTER", reinterpret_cast<UProc>(&DRAWINGTITLEFILTER));
    UMODREGISTERPROC(c, "GENERICDLG", reinterpret_cast<UProc>(&GENERICDLG));
    UMODREGISTERPROC(c, "EDITTEXTFILTER", reinterpret_cast<UProc>(&EDITTEXTFILTER));
    UMODREGISTERPROC(c, "YESNODLG", reinterpret_cast<UProc>(&YESNODLG));
    UMODREGISTERPROC(c, "CHANGEMODEDLG", reinterpret_cast<UProc>(&CHANGEMODEDLG));
    UMODREGISTERPROC(c, "CHANGEMODEVOIDFILTER", reinterpret_cast<UProc>(&CHANGEMODEVOIDFILTER));
    UMODREGISTERPROC(c, "CHANGEMODEDLGOPTIONS", reinterpret_cast<UProc>(&CHANGEMODEDLGOPTIONS));
    UMODREGISTERPROC(c, "GRIDSPACINGDLG", reinterpret_cast<UProc>(&GRIDSPACINGDLG));
    UMODREGISTERPROC(c, "GRIDSPACINGEDITFILTER", reinterpret_cast<UProc>(&GRIDSPACINGEDITFILTER));
    UMODREGISTERPROC(c, "VOIDFILTER", reinterpret_cast<UProc>(&VOIDFILTER));
    UMODREGISTERPROC(c, "PCDWGSIZECALLBACK", reinterpret_cast<UProc>(&PCDWGSIZECALLBACK));
    UMODREGISTERPROC(c, "MACDWGSIZECALLBACK", reinterpret_cast<UProc>(&MACDWGSIZECALLBACK));
    UMODREGISTERPROC(c, "STDSIZEVOIDFILTER", reinterpret_cast<UProc>(&STDSIZEVOIDFILTER));
    UMODREGISTERPROC(c, "MACSTDSIZECALLBACK", reinterpret_cast<UProc>(&MACSTDSIZECALLBACK));
}
