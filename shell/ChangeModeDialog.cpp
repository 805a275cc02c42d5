#include "shell/ChangeModeDialog.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

tyChangeModeInfo gChgModeInfo{};
UId gChgModeWindow = 0;

namespace {

constexpr int32_t kSymbolsBox = 501, kLinesBox = 502;
constexpr int32_t kSymbolsManual = 11001, kSymbolsStandard = 11002, kLinesManual = 11003, kLinesSystem = 11004;
// A picture's radio button is its id less this.
constexpr int32_t kPictureToButton = 4000;
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// The picture of each void: its bitmap and where it is drawn in the void.
struct Picture {
    int32_t item, bitmap;
    int16_t x, y;
};
constexpr Picture kPictures[] = {
    {15001, 263, 22, 3},
    {15002, 264, 22, 3},
    {15003, 261, 2, 4},
    {15004, 262, 2, 4},
};

const Picture* PictureOf(int32_t item) {
    for (const Picture& p : kPictures)
        if (p.item == item) return &p;
    return nullptr;
}

int32_t ItemOf(UId inst) {
    Client quiet;
    return static_cast<int32_t>(UINSTGETUSERDATA(quiet, inst));
}

// Draws the picture of a draw message's void; false when it is no picture.
bool DrawPicture(const UMsg* msg) {
    if (msg->type != umsg::Draw || !msg->p1) return false;
    const Picture* p = PictureOf(ItemOf(msg->inst));
    if (!p) return false;
    DrawProgramBitmap(static_cast<UId>(msg->p1), p->bitmap, p->x, p->y);
    return true;
}

UId Box(int32_t id) {
    const UId box = GetChildByData(gChgModeWindow, id);
    if (!box) Failure(kQuietError, kQuietMessage);
    return box;
}

// Chooses one button of a pair, clearing the other.
void Choose(UId box, int32_t on, int32_t off) {
    SelectButton(box, off, false);
    SelectButton(box, on, true);
}

}  // namespace

bool DoChangeModeDlg(tyChangeModeInfo* info) {
    if (!info) return false;
    RegisterDialogProcs();
    gChgModeInfo = *info;
    bool built = false, confirmed = false;
    DialogSteps steps(DialogSteps::Naming::Twice);
    Protect(
        [&] {
            DialogRun run;
            struct Forget {
                ~Forget() { gChgModeWindow = 0; }
            } forget;
            gChgModeWindow = run.Build(kChangeModeLayout, "CHANGEMODEDLG", &steps);
            CenterWindowInWindow(idApp, gChgModeWindow);
            const UId symbols = Box(kSymbolsBox);
            steps.Passed();
            if (gChgModeInfo.symbols == 1) {
                UMSGSEND(gClient, GetChildByData(symbols, kSymbolsStandard), umsg::Focus, 0, 0);
                Choose(symbols, kSymbolsStandard, kSymbolsManual);
            } else {
                Choose(symbols, kSymbolsManual, kSymbolsStandard);
            }
            steps.Passed();
            const UId lines = Box(kLinesBox);
            steps.Passed();
            if (gChgModeInfo.lines == 1)
                Choose(lines, kLinesSystem, kLinesManual);
            else
                Choose(lines, kLinesManual, kLinesSystem);
            steps.Passed();
            UMSGSEND(gClient, gChgModeWindow, umsg::Show, 1, 0);
            UMSGSEND(gClient, gChgModeWindow, umsg::Activate, 1, 0);
            built = true;
            confirmed = run.RunModal() == 1;
        },
        [&](TryHandler& h) {
            h.propagate = false;
            if (!built) steps.Report(kChangeModeErrorTitle);
            confirmed = false;
        });
    if (confirmed) *info = gChgModeInfo;
    return built;
}

int32_t CHANGEMODEDLG(UMsg* msg, intptr_t) {
    if (!msg || !gChgModeWindow) return 1;
    Client quiet;
    const int32_t item = ItemOf(msg->inst);
    switch (msg->type) {
    case umsg::Draw: DrawPicture(msg); return 1;
    case umsg::MouseDown: {
        if (!PictureOf(item)) return 1;
        const int32_t button = item - kPictureToButton;
        const UId box = UINSTGETREL(quiet, msg->inst, urel::Parent);
        const int32_t other = button == kSymbolsManual   ? kSymbolsStandard
                              : button == kSymbolsStandard ? kSymbolsManual
                              : button == kLinesManual     ? kLinesSystem
                                                           : kLinesManual;
        if (const UId chosen = GetChildByData(box, button)) {
            if (const UId cleared = GetChildByData(box, other)) UMSGSEND(quiet, cleared, umsg::Click, 0, 0);
            UMSGSEND(quiet, chosen, umsg::Click, 1, 0);
            UMSGSEND(quiet, chosen, umsg::Focus, 0, 0);
        }
        return 0;
    }
    case umsg::Click:
        if (item == kDialogOK) {
            const UId symbols = GetChildByData(gChgModeWindow, kSymbolsBox);
            const UId lines = GetChildByData(gChgModeWindow, kLinesBox);
            const UId symbolsManual = symbols ? GetChildByData(symbols, kSymbolsManual) : 0;
            const UId linesManual = lines ? GetChildByData(lines, kLinesManual) : 0;
            gChgModeInfo.symbols = symbolsManual && UMSGSEND(quiet, symbolsManual, umsg::GetState, 0, 0) ? 0 : 1;
            gChgModeInfo.lines = linesManual && UMSGSEND(quiet, linesManual, umsg::GetState, 0, 0) ? 0 : 1;
            UWNDEXECEND(quiet, gChgModeWindow, 1);
            return 0;
        }
        if (item == kDialogCancel) {
            UWNDEXECEND(quiet, gChgModeWindow, 0);
            return 0;
        }
        return 1;
    default: return 1;
    }
}

int32_t CHANGEMODEVOIDFILTER(UMsg* msg, intptr_t) {
    if (msg) DrawPicture(msg);
    return 1;
}
