/*
 * Puts the document's modality handler in front of a notecard window's events, so a mode can watch
 * or withhold them. True from the handler passes the event to OMNotecardWindow; false stops it,
 * and the event is reported as handled. Without a handler everything goes straight to
 * OMNotecardWindow, keys and drawing included. The Post hooks look the handler up again, since the
 * handling before them may have changed it, and after a menu command the window itself must first
 * be found among the open ones.
 */
#include "editor/OMModalNotecardWindow.h"

#include "document/OMDocument.h"
#include "editor/OMModality.h"
#include "framework/Application.h"
#include "framework/List.h"

int32_t OMModalNotecardWindow::GetClassID() const { return 4215; }
const char* OMModalNotecardWindow::GetClassName() const { return "OMModalNotecardWindow"; }

OMModalityHandler* OMModalNotecardWindow::Modes() {
    auto* document = dynamic_cast<OMDocument*>(fDocument);
    // The result belongs to the document and is good only for the moment; fetch it again after any
    // call that could close the document.
    return document ? document->fModality : nullptr;
}

bool OMModalNotecardWindow::DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    // The missing handler is tested first, so the call through modes is never made on null and the
    // key still reaches the notecard.
    return !modes || modes->DoKeyDown(this, ch, vkey, modifiers, msg)
               ? OMNotecardWindow::DoKeyDown(ch, vkey, modifiers, msg)
               : true;
}

bool OMModalNotecardWindow::DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoKeyUp(this, ch, vkey, modifiers, msg) ? OMNotecardWindow::DoKeyUp(ch, vkey, modifiers, msg)
                                                                    : true;
}

bool OMModalNotecardWindow::DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseUp(this, pt, modifiers, msg) ? OMNotecardWindow::DoMouseUp(pt, modifiers, msg)
                                                                 : true;
}

bool OMModalNotecardWindow::DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    // The handler is shared by the document's windows, so a mode begun in a chart window is asked
    // about presses here too. Manual renumbering answers false for them, and the notecard then
    // ignores the press.
    return !modes || modes->DoMouseDown(this, pt, modifiers, msg) ? OMNotecardWindow::DoMouseDown(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalNotecardWindow::DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseDrag(this, pt, modifiers, msg) ? OMNotecardWindow::DoMouseDrag(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalNotecardWindow::DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseMove(this, pt, modifiers, msg) ? OMNotecardWindow::DoMouseMove(pt, modifiers, msg)
                                                                   : true;
}

bool OMModalNotecardWindow::DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoMouseDouble(this, pt, modifiers, msg)
               ? OMNotecardWindow::DoMouseDouble(pt, modifiers, msg)
               : true;
}

void OMModalNotecardWindow::DoSetupMenus() {
    OMModalityHandler* modes = Modes();
    // Skipped when the modality has set the menus itself, as manual renumbering does by answering
    // false.
    if (!modes || modes->PreSetupMenus(this)) OMNotecardWindow::DoSetupMenus();
    // Runs whether or not the notecard set up its menus, provided a handler is still there.
    if ((modes = Modes())) modes->PostSetupMenus(this);
}

void OMModalNotecardWindow::DoMenuCommand(int32_t command) {
    // Taken while both are alive: closing the notecard frees this window.
    VObject* document = fDocument;
    // From the command on, only these two locals and the global application are used until both
    // pointers have been found in the lists.
    VObject* self = this;
    OMModalityHandler* modes = Modes();
    if (!modes || modes->PreMenuCommand(this, command)) OMNotecardWindow::DoMenuCommand(command);
    if (!document || !gApplication || !gApplication->fDocuments) return;
    // The document comes first: its window list can be read only if it is still open. If it is
    // gone, the window is not looked for at all.
    if (gApplication->fDocuments->FindIndex(document) == -1) return;
    VList* windows = static_cast<VDocument*>(document)->fWindows;
    if (!windows || windows->FindIndex(self) == -1) return;
    // Reached only with this window still listed, so its members can be read again.
    if ((modes = Modes())) modes->PostMenuCommand(this, command);
}

bool OMModalNotecardWindow::DoUnspecifiedMsg(UMsg* msg) {
    OMModalityHandler* modes = Modes();
    return !modes || modes->DoUnspecifiedMsg(this, msg) ? OMNotecardWindow::DoUnspecifiedMsg(msg) : true;
}

void OMModalNotecardWindow::Draw(UId graf, UDrawRec* rec, UMsg* msg) {
    OMModalityHandler* modes = Modes();
    // The order is PreDraw, the notecard's own drawing, then PostDraw; false from PreDraw leaves
    // out the middle step alone.
    if (!modes || modes->PreDraw(this, graf, rec, msg)) OMNotecardWindow::Draw(graf, rec, msg);
    if ((modes = Modes())) modes->PostDraw(this, graf, rec, msg);
}
