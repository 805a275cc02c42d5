/*
 * Passes keys, mouse events, menu set-up and commands to the next handler in the chain, so a
 * subclass overrides what it takes and calls the inherited method for the rest. Where the chain
 * ends, the key and mouse calls answer true and the others do nothing. IgnoreKey, Activate,
 * DoFocus and the two target notices stay with the handler itself and travel no further.
 */
#include "framework/EvtHandler.h"

#include "framework/Application.h"

namespace {
// Virtual keys that never count as typing on their own.
constexpr int32_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkCapital = 0x14;
}  // namespace

bool VEvtHandler::IEvtHandler(VEvtHandler* nextHandler) {
    // A plain link: Free below reads it to pass the target on but does not free the next handler.
    fNextHandler = nextHandler;
    return true;
}

void VEvtHandler::Free() {
    // Must come before VObject::Free, while fNextHandler can still be read; otherwise the
    // application would keep a freed handler as its target. At the end of the chain SetTarget
    // receives null.
    if (gApplication && gApplication->GetTarget() == this) gApplication->SetTarget(fNextHandler);
    VObject::Free();
}

int32_t VEvtHandler::GetClassID() const { return 2; }
const char* VEvtHandler::GetClassName() const { return "VEvtHandler"; }

bool VEvtHandler::DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoKeyDown(ch, vkey, modifiers, msg) : true;
}
bool VEvtHandler::DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoKeyUp(ch, vkey, modifiers, msg) : true;
}
bool VEvtHandler::IgnoreKey(int16_t, int32_t vkey, int32_t, UMsg*) {
    return vkey == kVkShift || vkey == kVkControl || vkey == kVkMenu || vkey == kVkCapital;
}
bool VEvtHandler::DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoMouseUp(pt, modifiers, msg) : true;
}
bool VEvtHandler::DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoMouseDown(pt, modifiers, msg) : true;
}
bool VEvtHandler::DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoMouseDrag(pt, modifiers, msg) : true;
}
bool VEvtHandler::DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoMouseMove(pt, modifiers, msg) : true;
}
bool VEvtHandler::DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) {
    return fNextHandler ? fNextHandler->DoMouseDouble(pt, modifiers, msg) : true;
}
void VEvtHandler::DoSetupMenus() {
    if (fNextHandler) fNextHandler->DoSetupMenus();
}
void VEvtHandler::DoMenuCommand(int32_t command) {
    if (fNextHandler) fNextHandler->DoMenuCommand(command);
}
void VEvtHandler::PerformCommand(VCommand* command) {
    if (fNextHandler) fNextHandler->PerformCommand(command);
}
VEvtHandler* VEvtHandler::GetNextHandler() { return fNextHandler; }
void VEvtHandler::BecameTarget() {}
void VEvtHandler::ResignedTarget() {}
bool VEvtHandler::Activate(bool active) {
    // The answer is the new state, not a sign of success: Activate(false) answers false.
    fActive = active;
    return active;
}
void VEvtHandler::DoFocus(bool) {}
