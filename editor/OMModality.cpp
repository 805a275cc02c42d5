/*
 * Supplies the base click mode, whose hooks do nothing and let events through, and the handler
 * that forwards a document's events to the current one. A mode is initialised with IModality, made
 * current and started by EnterNewModality, and let go after its end or cancel hook. Every
 * forwarded hook runs through Into, which counts nested calls. Since a hook may end its own mode,
 * Release looks at that count and postpones the freeing until the outermost call is over.
 */
#include "editor/OMModality.h"

#include <type_traits>

#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "text/OMNotecardWindow.h"
#include "framework/Failure.h"

void OMModality::IModality(TDocRoot* root, int16_t drawing, int16_t object, int32_t modalState) {
    FailNIL(root);
    fRoot = root;
    fDocument = root->document;
    fDrawing = drawing;
    fObject = object;
    fWindow = nullptr;
    // Drawing 0 means no particular window, and fWindow stays null. Otherwise drawing 3 with
    // object 0 takes the chart window of drawing 3, while object 5 takes the notecard window of
    // symbol 5, which has to be open.
    if (drawing != 0) {
        // A modality attached to a symbol works in its notecard window.
        if (object == 0) {
            fWindow = root->GetChartWindowFor(drawing);
        } else {
            OMObjectRec* obj = root->GetObjectPtr(drawing, object);
            FailNIL(obj);
            fWindow = obj->noteWindow;
        }
        FailNIL(fWindow);
    }
    fModalState = modalState;
    fFreeWhenDone = true;
}

int32_t OMModality::GetClassID() const { return 4214; }
const char* OMModality::GetClassName() const { return "OMModality"; }

// Kinds 0 and 3 cancel; -1 and 4 do not.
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

OMModalityHandler* OMModality::Handler() { return fDocument ? fDocument->fModality : nullptr; }

void EnterModality(OMDocument* document, OMModality* modality) {
    FailNIL(document);
    FailNIL(document->fModality);
    // Asked before entering, because afterwards a modality is current in either case. If the
    // handler was free and the start failed, the new modality is already the handler's, and
    // freeing it here would leave the handler with a dangling pointer.
    const bool refused = document->fModality->HasModality();
    ProtectAndPass([&] { document->EnterModalState(modality); },
                   [&] {
                       if (refused) modality->Free();
                   });
}

void OMModalityHandler::IModalityHandler(OMDocument* document) {
    fDocument = document;
    fModality = nullptr;
}

template <class Call>
auto OMModalityHandler::Into(Call&& call) -> decltype(call()) {
    // A press that ends its own mode shows the count at work: DoMouseDown runs at depth 1, the
    // EndModality it asks for at depth 2. Back at depth 1 the modality is let go and set aside;
    // when DoMouseDown returns, the depth falls to 0 and it is freed.
    ++fCallDepth;
    auto leave = [this] {
        if (--fCallDepth == 0) FreeSetAside();
    };
    // A void call has no answer to store, so it needs its own branch. In both branches leave runs
    // exactly once: from ProtectAndPass on failure, or by the direct call on success.
    if constexpr (std::is_void_v<decltype(call())>) {
        ProtectAndPass([&] { call(); }, leave);
        leave();
    } else {
        decltype(call()) answer{};
        ProtectAndPass([&] { answer = call(); }, leave);
        leave();
        return answer;
    }
}

void OMModalityHandler::Release(OMModality* modality) {
    // A modality with fFreeWhenDone off is merely dropped from the handler; freeing it stays with
    // whoever holds it.
    if (!modality || !modality->fFreeWhenDone) return;
    if (fCallDepth > 0)
        fSetAside.push_back(modality);
    else
        modality->Free();
}

void OMModalityHandler::FreeSetAside() {
    // Freeing one may not reach the handler again; the list is taken first
    // all the same.
    std::vector<OMModality*> done;
    done.swap(fSetAside);
    // The depth is 0 by now, so a modality let go during this loop is freed at once instead of
    // joining the list.
    for (OMModality* m : done) m->Free();
}

void OMModalityHandler::Free() {
    OMModality* current = fModality;
    // Cleared first, so that the modality being freed is no longer found as the current one.
    // Neither its end nor its cancel hook is called.
    fModality = nullptr;
    if (current && current->fFreeWhenDone) current->Free();
    FreeSetAside();
    VObject::Free();
}

bool OMModalityHandler::ShouldCancelOnWindowChange(int16_t kind) {
    // Without a modality the answer is false, nothing to cancel, whereas the event hooks answer
    // true.
    return fModality && Into([&] { return fModality->ShouldCancelOnWindowChange(kind); });
}
bool OMModalityHandler::ShouldCancelOnSelectTool() { return fModality && fModality->fCancelOnToolChange; }

void OMModalityHandler::StartModality() {
    if (OMModality* m = fModality) Into([&] { m->StartModality(); });
}

void OMModalityHandler::EndModality() {
    OMModality* m = fModality;
    if (m) Into([&] { m->EndModality(); });
    // An ending that cancelled the modality has let it go already.
    if (fModality == m) FreeOldModality();
}

void OMModalityHandler::CancelModality(bool redraw) {
    OMModality* m = fModality;
    // The hook only undoes the mode's own work; the handler does the letting go, also when a hook
    // asks for its own cancelling.
    if (m) Into([&] { m->CancelModality(redraw); });
    if (fModality == m) FreeOldModality();
}

bool OMModalityHandler::HasModality() { return fModality != nullptr; }

bool OMModalityHandler::EnterNewModality(OMModality* modality) {
    if (fModality) Failure(kModalityBusy, 0);
    // Set before the start because StartModality may cancel through the handler, as manual
    // renumbering does when its dialog is dismissed. The modality can thus be freed by the time
    // this returns true, so callers must not use it afterwards.
    fModality = modality;
    StartModality();
    return true;
}

void OMModalityHandler::FreeOldModality() {
    OMModality* old = fModality;
    // The slot is emptied before the release, so a new modality can be entered even while the old
    // one waits to be freed.
    fModality = nullptr;
    Release(old);
}

// 0 stands for no modality, so a mode's own state number should not be 0.
int32_t OMModalityHandler::GetCurrentModalState() { return fModality ? fModality->fModalState : 0; }
OMModality* OMModalityHandler::GetCurrentModality() { return fModality; }

bool OMModalityHandler::PreSetupMenus(OMWindow* w) {
    // The local copy keeps the call on the modality that received the event, even if its hook
    // empties fModality. The other forwarding methods do the same.
    OMModality* m = fModality;
    return !m || Into([&] { return m->PreSetupMenus(w); });
}
void OMModalityHandler::PostSetupMenus(OMWindow* w) {
    if (OMModality* m = fModality) Into([&] { m->PostSetupMenus(w); });
}
bool OMModalityHandler::PreMenuCommand(OMWindow* w, int32_t c) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->PreMenuCommand(w, c); });
}
void OMModalityHandler::PostMenuCommand(OMWindow* w, int32_t c) {
    if (OMModality* m = fModality) Into([&] { m->PostMenuCommand(w, c); });
}
bool OMModalityHandler::DoUnspecifiedMsg(OMWindow* w, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoUnspecifiedMsg(w, msg); });
}
bool OMModalityHandler::DoKeyDown(OMWindow* w, int16_t ch, int32_t vk, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoKeyDown(w, ch, vk, mods, msg); });
}
bool OMModalityHandler::DoKeyUp(OMWindow* w, int16_t ch, int32_t vk, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoKeyUp(w, ch, vk, mods, msg); });
}
bool OMModalityHandler::DoMouseUp(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoMouseUp(w, p, mods, msg); });
}
bool OMModalityHandler::DoMouseDown(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoMouseDown(w, p, mods, msg); });
}
bool OMModalityHandler::DoMouseDrag(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoMouseDrag(w, p, mods, msg); });
}
bool OMModalityHandler::DoMouseMove(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoMouseMove(w, p, mods, msg); });
}
bool OMModalityHandler::DoMouseDouble(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->DoMouseDouble(w, p, mods, msg); });
}
bool OMModalityHandler::PreDraw(OMWindow* w, UId g, UDrawRec* r, UMsg* msg) {
    OMModality* m = fModality;
    return !m || Into([&] { return m->PreDraw(w, g, r, msg); });
}
void OMModalityHandler::PostDraw(OMWindow* w, UId g, UDrawRec* r, UMsg* msg) {
    // The modality is read afresh here, so one that ended during PreDraw or the window's drawing
    // gets no PostDraw.
    if (OMModality* m = fModality) Into([&] { m->PostDraw(w, g, r, msg); });
}
