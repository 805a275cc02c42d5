/*
 * Compares the text world's rectangles before and after an edit and carries a difference over to
 * the window. PreNCChange must come first, because PostNCChange measures against the fOldDest it
 * stored; an unchanged rectangle ends the work there.
 */
#include "text/NotecardTextMixin.h"

#include <algorithm>

#include "editor/OMWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

void NotecardTextMixin::SetNCWindow(OMWindow* window, UId textWorld) {
    fNCWindow = window;
    fNCText = textWorld;
}

void NotecardTextMixin::RefreshCanvas() {
    // Brings the window's own canvas record up to date from the toolkit; without a window or
    // canvas it does nothing.
    if (fNCWindow && fNCWindow->fCanvas)
        UINSTGETATTR(gClient, fNCWindow->fInstance, uattr::Canvas, &fNCWindow->fCanvas->fCanvas, sizeof(UCanvasRec));
}

void NotecardTextMixin::PreNCChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fOldDest, sizeof fOldDest);
    UTWGETATTR(gClient, t, g, 4, &fOldView, sizeof fOldView);
}

void NotecardTextMixin::PostNCChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fNewDest, sizeof fNewDest);
    UTWGETATTR(gClient, t, g, 4, &fNewView, sizeof fNewView);
    if (fOldDest.left == fNewDest.left && fOldDest.top == fNewDest.top && fOldDest.right == fNewDest.right &&
        fOldDest.bottom == fNewDest.bottom)
        return;
    if (fNCWindow->fCanvas)
        fNCWindow->fCanvas->SetExtent(fNewDest.right - fNewDest.left, fNewDest.bottom - fNewDest.top);
    URect band{};
    UGRAFCOMBINERECT(gClient, &band, &fOldDest, &fNewDest, 2);
    // Bottoms of 100 and 130 give a top of 100, so lines above the shorter text's end are not
    // repainted.
    band.top = std::min(fOldDest.bottom, fNewDest.bottom);
    UWNDCONVERTRECT(gClient, fNCWindow->fInstance, &band, 8, 1);
    UWNDINVALIDATERECT(gClient, fNCWindow->fInstance, &band);
}
