#include "shell/AboutBox.h"

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Windows.h"
#include "shell/DialogConventions.h"

UId gAboutWindow = 0;

namespace {

constexpr const char kVersion[] = "Version 1.07";
constexpr URect kVersionRect{5, 310, 200, 400};

void EndRun() {
    // The splash is not run modally: ending its run does nothing.
    Client quiet;
    if (gAboutWindow) UWNDEXECEND(quiet, gAboutWindow, 0);
}

}  // namespace

void StartSplash() {
    RegisterDialogProcs();
    Client c;
    UFilterRec filter{};
    UINSTFILTERCLEAR(c, &filter);
    filter.proc = reinterpret_cast<UFilterProc>(UMODGETPROC(c, gClient.module, "ABOUTFILTER"));
    if (!filter.proc) return;
    UWndCreate create{};
    create.style = 0;  // no title bar: a bare window of its own
    create.frame = URect{0, 0, kSplashWidth, kSplashHeight};
    create.cursor = kUCursorArrow;
    create.title = "";
    UInstRec rec{ucomptype::Window, 0, &create, 0};
    gAboutWindow = UINSTCREATE(c, idApp, &rec, &filter, 0);
    if (!gAboutWindow) return;
    CenterWindowOnScreen(gAboutWindow);
    UMSGSEND(c, gAboutWindow, umsg::Show, 1, 0);
    UWNDINVALIDATERECT(c, gAboutWindow, nullptr);
    UWNDUPDATE(c, gAboutWindow);
    toolkit::clearStatus(gClient);
}

void EndSplash() {
    const UId splash = gAboutWindow;
    gAboutWindow = 0;
    Client quiet;
    if (splash) UINSTDESTROY(quiet, splash, 1);
}

bool DoAbout() {
    RegisterDialogProcs();
    DialogRun run;
    struct Forget {
        ~Forget() { gAboutWindow = 0; }
    } forget;
    gAboutWindow = run.Build(kAboutLayout, "ABOUTFILTER");
    // Shown first: a window's frame is only known for certain once it is.
    UMSGSEND(gClient, gAboutWindow, umsg::Activate, 1, 0);
    CenterWindowOnScreen(gAboutWindow);
    UWNDINVALIDATERECT(gClient, gAboutWindow, nullptr);
    UWNDUPDATE(gClient, gAboutWindow);
    run.RunModal();
    return true;
}

int32_t ABOUTFILTER(UMsg* msg, intptr_t) {
    if (!msg) return 1;
    switch (msg->type) {
    case umsg::Draw: {
        const UId graf = static_cast<UId>(msg->p1);
        DrawProgramBitmap(graf, kAboutBitmap, 0, 0);
        Client c;
        UGRAFDRAWTEXTRECT(c, graf, kVersion, static_cast<int32_t>(sizeof kVersion - 1), &kVersionRect, 0, 0);
        return 1;
    }
    case umsg::KeyDown:
    case umsg::MouseDown:
        EndRun();
        return 0;
    case umsg::Click: {
        Client quiet;
        if (UINSTGETUSERDATA(quiet, msg->inst) == kDialogOK) EndRun();
        return 0;
    }
    default: return 1;
    }
}
