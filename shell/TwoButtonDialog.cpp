// The two-button dialog is built step by step under a failure handler: a
// step that fails is named in a message box and the dialog answers 255
// without running.

#include "shell/TwoButtonDialog.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"

namespace {
// The dialog's window while it runs.
UId gYesNoWindow = 0;
}  // namespace

uint8_t DoYesNoDlg(uint32_t layout) {
    RegisterDialogProcs();
    uint8_t answer = kYesNoFailed;
    DialogSteps steps;
    Protect(
        [&] {
            DialogRun run;
            struct Forget {
                ~Forget() { gYesNoWindow = 0; }
            } forget;
            gYesNoWindow = run.Build(static_cast<int32_t>(layout), "YESNODLG", &steps);
            CenterWindowInWindow(idApp, gYesNoWindow);
            answer = run.RunModal() == 1 ? 1 : 0;
        },
        [&](TryHandler& h) {
            h.propagate = false;
            steps.Report(kAlignErrorTitle);
            answer = kYesNoFailed;
        });
    return answer;
}

int32_t YESNODLG(UMsg* msg, intptr_t) {
    if (!msg || msg->type != umsg::Click || !gYesNoWindow) return 1;
    Client quiet;
    switch (UINSTGETUSERDATA(quiet, msg->inst)) {
    case kDialogOK: UWNDEXECEND(quiet, gYesNoWindow, 1); return 0;
    case kDialogCancel: UWNDEXECEND(quiet, gYesNoWindow, 0); return 0;
    default: return 1;
    }
}
