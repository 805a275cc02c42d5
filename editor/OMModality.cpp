#include "editor/OMModality.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"

void OMModality::IModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState) {
    FailNIL(root);
    fRoot = root;
    fDocument = root->document;
    fDrawing = drawing;
    fObject = object;
    fWindow = nullptr;
    if (drawing != 0) {
        // A modality attached to a symbol works in its notecard window; no
        // modality of the program is made so, and notecard windows do not
        // take part here, so only the chart window is looked for.
        if (object == 0) fWindow = root->GetChartWindowFor(drawing);
        FailNIL(fWindow);
    }
    fModalState = modalState;
    fFreeWhenDone = true;
}

int32_t OMModality::GetClassID() const { return 4214; }
const char* OMModality::GetClassName() const { return "OMModality"; }

bool OMModality::ShouldCancelOnWindowChange(int16_t kind) { return kind >= 0 && kind <= 3; }
void OMModality::StartModality() {}
void OMModality::EndModality() {}
void OMModality::CancelModality(bool) {}
bool OMModality::PreSetupMenus(OMWindow*) { return true; }
void OMModality::PostSetupMenus(OMWindow*) {}
bool OMModality::PreMenuCommand(OMWindow*, int32_t) { return true; }
void OMModality::PostMenuCommand(OMWindow*, int32_t) {}
bool OMModality::DoUnspecifiedMsg(OMWindow*, UMsg*) { return true; }
bool OMModality::DoKeyDown(OMWindow*, int16_t, int32_t, int32_t, UMsg*) { return true; }
bool OMModality::DoKeyUp(OMWindow*, int16_t, int32_t, int32_t, UMsg*) { return true; }
bool OMModality::DoMouseUp(OMWindow*, tagPOINT, int32_t, UMsg*) { return true; }
bool OMModality::DoMouseDown(OMWindow*, tagPOINT, int32_t, UMsg*) { return true; }
bool OMModality::DoMouseDrag(OMWindow*, tagPOINT, int32_t, UMsg*) { return true; }
bool OMModality::DoMouseMove(OMWindow*, tagPOINT, int32_t, UMsg*) { return true; }
bool OMModality::DoMouseDouble(OMWindow*, tagPOINT, int32_t, UMsg*) { return true; }
bool OMModality::PreDraw(OMWindow*, UId, UDrawRec*, UMsg*) { return true; }
void OMModality::PostDraw(OMWindow*, UId, UDrawRec*, UMsg*) {}
int16_t OMModality::TweakCurrentTool(int16_t tool) { return tool; }

void OMModalityHandler::IModalityHandler(OMDocument* document) {
    fDocument = document;
    fModality = nullptr;
}

void OMModalityHandler::Free() {
    OMModality* current = fModality;
    fModality = nullptr;
    if (current && current->fFreeWhenDone) current->Free();
    VObject::Free();
}

bool OMModalityHandler::ShouldCancelOnWindowChange(int16_t kind) {
    return fModality && fModality->ShouldCancelOnWindowChange(kind);
}
bool OMModalityHandler::ShouldCancelOnSelectTool() { return fModality && fModality->fCancelOnToolChange; }

void OMModalityHandler::StartModality() {
    if (fModality) fModality->StartModality();
}

void OMModalityHandler::EndModality() {
    if (fModality) fModality->EndModality();
    FreeOldModality();
}

void OMModalityHandler::CancelModality(bool redraw) {
    if (fModality) fModality->CancelModality(redraw);
    FreeOldModality();
}

bool OMModalityHandler::HasModality() { return fModality != nullptr; }

bool OMModalityHandler::EnterNewModality(OMModality* modality) {
    if (fModality) Failure(kModalityBusy, 0);
    fModality = modality;
    StartModality();
    return true;
}

void OMModalityHandler::FreeOldModality() {
    OMModality* old = fModality;
    fModality = nullptr;
    if (old && old->fFreeWhenDone) old->Free();
}

int32_t OMModalityHandler::GetCurrentModalState() { return fModality ? fModality->fModalState : 0; }
OMModality* OMModalityHandler::GetCurrentModality() { return fModality; }

bool OMModalityHandler::PreSetupMenus(OMWindow* w) { return !fModality || fModality->PreSetupMenus(w); }
void OMModalityHandler::PostSetupMenus(OMWindow* w) {
    if (fModality) fModality->PostSetupMenus(w);
}
bool OMModalityHandler::PreMenuCommand(OMWindow* w, int32_t c) { return !fModality || fModality->PreMenuCommand(w, c); }
void OMModalityHandler::PostMenuCommand(OMWindow* w, int32_t c) {
    if (fModality) fModality->PostMenuCommand(w, c);
}
bool OMModalityHandler::DoUnspecifiedMsg(OMWindow* w, UMsg* m) { return !fModality || fModality->DoUnspecifiedMsg(w, m); }
bool OMModalityHandler::DoKeyDown(OMWindow* w, int16_t ch, int32_t vk, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoKeyDown(w, ch, vk, mods, m);
}
bool OMModalityHandler::DoKeyUp(OMWindow* w, int16_t ch, int32_t vk, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoKeyUp(w, ch, vk, mods, m);
}
bool OMModalityHandler::DoMouseUp(OMWindow* w, tagPOINT p, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoMouseUp(w, p, mods, m);
}
bool OMModalityHandler::DoMouseDown(OMWindow* w, tagPOINT p, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoMouseDown(w, p, mods, m);
}
bool OMModalityHandler::DoMouseDrag(OMWindow* w, tagPOINT p, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoMouseDrag(w, p, mods, m);
}
bool OMModalityHandler::DoMouseMove(OMWindow* w, tagPOINT p, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoMouseMove(w, p, mods, m);
}
bool OMModalityHandler::DoMouseDouble(OMWindow* w, tagPOINT p, int32_t mods, UMsg* m) {
    return !fModality || fModality->DoMouseDouble(w, p, mods, m);
}
bool OMModalityHandler::PreDraw(OMWindow* w, UId g, UDrawRec* r, UMsg* m) {
    return !fModality || fModality->PreDraw(w, g, r, m);
}
void OMModalityHandler::PostDraw(OMWindow* w, UId g, UDrawRec* r, UMsg* m) {
    if (fModality) fModality->PostDraw(w, g, r, m);
}
