/*
 * Puts the document's modality handler in front of a chart window's events. Each override asks the
 * handler first: true passes the event on to OMChartWindow, false keeps it away, and the caller is
 * then told it was handled. The handler is looked up afresh through the document for every event,
 * and again before a Post hook, because the handling in between may have ended the mode or closed
 * the document. After a menu command even this window may be gone, so that path checks the open
 * documents before it touches a member.
 */
#include "editor/OMModalChartWindow.h"

#include "document/OMDocument.h"
#include "editor/OMModality.h"
#include "framework/Application.h"
#include "framework/List.h"

int32_t OMModalChartWindow::GetClassID() const { return 4214; }
const char* OMModalChartWindow::GetClassName() const { return "OMModalChartWindow"; }

OMModalityHandler* OMModalChartWindow::Modes() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    // A document of another class and one whose handler is null look the same to the callers: no
    // handler.
    return document ? document->fModality : nullptr;
}

bool OMModalChartWindow::DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    // Without a handler the key is reported as handled and dropped, unlike the mouse events below,
    // which then go to OMChartWindow.
    if (!modes) return true;
    return modes->DoKeyDown(this, ch, vkey, modifiers, msg) ? OMChartWindow::DoKeyDown(ch, vkey, modifiers, msg) : true;
}

bool OMModalChartWindow::DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    if (!modes) return true;
    return modes->DoKeyUp(this, ch, vkey, modifiers, msg) ? OMChartWindow::DoKeyUp(ch, vkey, modifiers, msg) : true;
}

bool OMModalChartWindow::DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseUp(this, pt, modifiers, msg) ? OMChartWindow::DoMouseUp(pt, modifiers, msg) : true;
}

bool OMModalChartWindow::DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    // In manual renumbering the modality's DoMouseDown answers false, so OMChartWindow never sees
    // the press and this returns true.
    return !modes || modes->DoMouseDown(this, pt, modifiers, msg) ? OMChartWindow::DoMouseDown(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalChartWindow::DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseDrag(this, pt, modifiers, msg) ? OMChartWindow::DoMouseDrag(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalChartWindow::DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseMove(this, pt, modifiers, msg) ? OMChartWindow::DoMouseMove(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalChartWindow::DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseDouble(this, pt, modifiers, msg)
               ? OMChartWindow::DoMouseDouble(pt, modifiers, msg)
               : true;
}

void OMModalChartWindow::DoSetupMenus() {
    OMModalityHandler* modes = Modes();
    // A false answer skips only the window's own set-up; PostSetupMenus below still runs.
    if (!modes || modes->PreSetupMenus(this)) OMChartWindow::DoSetupMenus();
    // The set-up may have ended the modality, or the document with it.
    if ((modes = Modes())) modes->PostSetupMenus(this);
}

void OMModalChartWindow::DoMenuCommand(int32_t command) {
    // Taken while both are alive: after the command they may be gone.
    VObject* document = fDocument;
    // Kept in a local because reading a member after the command could read freed memory;
    // StillOpen is static for the same reason.
    VObject* self = this;
    OMModalityHandler* modes = Modes();
    if (!modes || modes->PreMenuCommand(this, command)) OMChartWindow::DoMenuCommand(command);
    // Closing frees this window, and closing its last window the document
    // with its modes: neither is touched unless both are still open.
    if (!StillOpen(document, self)) return;
    // Modes() reads fDocument from this window, so it may be called only once StillOpen has
    // answered true.
    if ((modes = Modes())) modes->PostMenuCommand(this, command);
}

bool OMModalChartWindow::StillOpen(VObject* document, VObject* self) {
    // Only pointers are compared until the document is known to be open.
    if (!document || !gApplication || !gApplication->fDocuments) return false;
    // A search by pointer value does not look into the document. Only when it is found in the list
    // may the cast below read its windows.
    if (gApplication->fDocuments->FindIndex(document) == -1) return false;
    VList* windows = static_cast<VDocument*>(document)->fWindows;
    return windows && windows->FindIndex(self) != -1;
}

bool OMModalChartWindow::DoUnspecifiedMsg(UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoUnspecifiedMsg(this, msg) ? OMChartWindow::DoUnspecifiedMsg(msg) : true;
}

void OMModalChartWindow::Draw(UId graf, UDrawRec* rec, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    if (!modes) return;
    // A modality that answers false here replaces the window's drawing, yet its PostDraw is still
    // called.
    if (modes->PreDraw(this, graf, rec, msg)) OMChartWindow::Draw(graf, rec, msg);
    // Runs last, so that what the modality draws, such as inverted marks, lies over the finished
    // chart.
    if ((modes = Modes())) modes->PostDraw(this, graf, rec, msg);
}
