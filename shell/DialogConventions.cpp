#include "shell/DialogConventions.h"

#include "framework/Globals.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/Windows.h"

void CenterWindowOnScreen(UId window) {
    URect screen{}, onScreen{}, inParent{};
    USYSGETSCREENINFO(gClient, &screen);
    if (!UWNDGETFRAME(gClient, window, &onScreen, ucoord::Screen)) return;
    if (!UWNDGETFRAME(gClient, window, &inParent, ucoord::Parent)) return;
    int32_t width = onScreen.right - onScreen.left;
    int32_t height = onScreen.bottom - onScreen.top;
    int32_t left = screen.left + (screen.right - screen.left - width) / 2;
    int32_t top = screen.top + (screen.bottom - screen.top - height) / 2;
    // The move is given in the parent's coordinates.
    left += inParent.left - onScreen.left;
    top += inParent.top - onScreen.top;
    UMSGSEND(gClient, window, umsg::Move, UPackPoint(static_cast<int16_t>(left), static_cast<int16_t>(top)), 0);
}
