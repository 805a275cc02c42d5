#include "shell/TitleDialog.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

char gNewTitle[kTitleMaxLength + 1] = "";
UId gTitleDlgWindow = 0;

namespace {

constexpr int32_t kToTheEnd = 255;

// Reads the field's text, its first 255 characters, into gNewTitle.
void ReadTitle(UId field) {
    gNewTitle[0] = '\0';
    Client quiet;
    UMSGSEND(quiet, field, umsg::GetText, kTitleMaxLength, reinterpret_cast<intptr_t>(gNewTitle));
    gNewTitle[kTitleMaxLength] = '\0';
}

}  // namespace

bool DoDrawingTitleDlg(const char* title, char* result, uint8_t forDrawing) {
    RegisterDialogProcs();
    DialogRun run;
    struct Forget {
        ~Forget() { gTitleDlgWindow = 0; }
    } forget;
    if (!run.PrepareFilter("DRAWINGTITLEDLG")) FailUCS();
    if (!run.OpenResources()) return false;
    if (!run.MakePack(kTitleLayout) || !run.LoadWindow()) FailUCS();
    gTitleDlgWindow = run.Window();
    gNewTitle[0] = '\0';

    CenterWindowInWindow(idApp, gTitleDlgWindow);
    const UId field = GetChildByData(gTitleDlgWindow, kTitleField);
    if (!field) Failure(1, 1);
    UMSGSEND(gClient, field, umsg::SetText, 0, reinterpret_cast<intptr_t>(title ? title : ""));
    UMSGSEND(gClient, field, umsg::Click, 0, kToTheEnd);
    if (forDrawing == 1) {
        UMSGSEND(gClient, gTitleDlgWindow, umsg::SetText, 0, reinterpret_cast<intptr_t>("Drawing Title"));
        const UId prompt = GetChildByData(gTitleDlgWindow, kTitlePrompt);
        if (!prompt) Failure(1, 1);
        UMSGSEND(gClient, prompt, umsg::SetText, 0, reinterpret_cast<intptr_t>("Please Enter Drawing Title:"));
    }

    if (run.RunModal() != 1) return false;
    if (result) std::memcpy(result, gNewTitle, sizeof gNewTitle);
    return true;
}

int32_t DRAWINGTITLEDLG(UMsg* msg, intptr_t) {
    if (!msg || msg->type != umsg::Click || !gTitleDlgWindow) return 1;
    Client quiet;
    switch (UINSTGETUSERDATA(quiet, msg->inst)) {
    case kDialogOK:
        if (const UId field = GetChildByData(gTitleDlgWindow, kTitleField)) ReadTitle(field);
        UWNDEXECEND(quiet, gTitleDlgWindow, 1);
        return 0;
    case kDialogCancel:
        UWNDEXECEND(quiet, gTitleDlgWindow, 0);
        return 0;
    default: return 1;
    }
}

int32_t DRAWINGTITLEFILTER(UMsg* msg, intptr_t) {
    if (!msg) return 1;
    Client quiet;
    if (msg->type == umsg::Focus && msg->p1 == 1) UMSGSEND(quiet, msg->inst, umsg::Click, 0, kToTheEnd);
    else if (msg->type == umsg::KeyDown) ReadTitle(msg->inst);
    return 1;
}
