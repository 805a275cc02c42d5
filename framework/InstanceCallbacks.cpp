/*
 * Takes messages from the toolkit and turns them into calls on framework objects. CBPROC_VINST_
 * does the main work: it runs the keyboard handling, finds the object in the instance's user data
 * and calls the matching method. CBPROC_INTERCEPT_VINST_ narrows the instances and then hands over
 * to it, while CBPROC_VAPP_ deals with the application's own destruction and passes other messages
 * to the filter that was there before. RegisterFrameworkProcs has to run before these filters are
 * looked up by name.
 */
#include "framework/InstanceCallbacks.h"

#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Instance.h"
#include "framework/Tracker.h"
#include "framework/MsgFields.h"
#include "framework/PrefWindow.h"
#include "framework/WinIniFix.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"

uint32_t gAltKeyDown = 0;

namespace {

constexpr uint32_t kAltHeld = 0x80000000u;
constexpr uint32_t kInvalid = 0x40000000u;
constexpr int32_t kVkControl = 0x11, kVkMenu = 0x12, kVkNumpad0 = 0x60, kVkNumpad9 = 0x69;

bool BeforeTheirPhase(UMsg* msg) {
    const int32_t type = MsgType(msg);
    return MsgPhase(msg) != 2 && (type == 1265 || type == 1234);
}

}  // namespace

void HandleASCIIKeyStrokes(UMsg* msg) {
    const int32_t type = MsgType(msg);
    if ((type != umsg::KeyDown && type != umsg::KeyUp) || MsgPhase(msg) != 2) return;
    const int32_t vk = static_cast<int32_t>(MsgParam(msg, 2));
    const int32_t modifiers = static_cast<int32_t>(MsgParam(msg, 0));

    if (gAltKeyDown == 0 && vk != kVkMenu) {
        if (vk == kVkControl) AppActivateMenus();
        return;
    }
    // A key without modifiers means Alt is no longer held, so a sequence still on record is stale
    // and is dropped.
    if (modifiers == 0 && vk != kVkMenu) {
        gAltKeyDown = 0;
        return;
    }
    if (vk == kVkMenu) {
        if (type == umsg::KeyDown) {
            // The bit is added rather than assigned, so repeated key-downs of a held Alt keep the
            // digits typed so far.
            gAltKeyDown |= kAltHeld;
            return;
        }
        // Alt is released: keypad 0, 6, 5 has built 0, 6, 65, and the message becomes a key-down
        // for 65. Alt alone leaves 0, which is below 32, so the message stays as it is.
        const uint32_t number = gAltKeyDown & 0xFFFF;
        if (number >= 32 && number <= 256 && !(gAltKeyDown & kInvalid)) {
            msg->type = umsg::KeyDown;
            msg->p0 = 0;
            msg->p1 = static_cast<intptr_t>(number);
            msg->p2 = static_cast<intptr_t>(number);
            msg->flags |= umsgflag::Type | umsgflag::P0 | umsgflag::P1 | umsgflag::P2;
        }
        gAltKeyDown = 0;
        return;
    }
    if (vk >= kVkNumpad0 && vk <= kVkNumpad9) {
        // Releases of digit keys are ignored, or each digit would be counted twice.
        if (type != umsg::KeyDown) return;
        const uint32_t number = gAltKeyDown & 0xFFFF;
        // Tested before the digit is added, which keeps the number at 1009 or less and clear of
        // the flag bits. After 2, 5, 6 it is 256, so a fourth digit makes the sequence invalid.
        if (number > 100) {
            gAltKeyDown |= kInvalid;
        } else {
            gAltKeyDown = (gAltKeyDown & 0xFFFF0000u) | (number * 10 + static_cast<uint32_t>(vk - kVkNumpad0));
        }
        return;
    }
    // Any other key spoils the sequence until the state is cleared.
    gAltKeyDown |= kInvalid;
}

int32_t CBPROC_VINST_(UMsg* msg, intptr_t) {
    bool answer = true;
    if (BeforeTheirPhase(msg)) return 1;
    HandleASCIIKeyStrokes(msg);
    const UId inst = MsgInst(msg);
    auto* object = reinterpret_cast<VInstance*>(UINSTGETUSERDATA(gClient, inst));
    if (!object) return 1;
    Protect(
        [&] {
            switch (MsgType(msg)) {
            case umsg::Action:
                // Changing menu items while they are set up may cause actions: those are not commands.
                if (!gAffectingMenus) answer = object->DoActionMsg(static_cast<int32_t>(MsgParam(msg, 1)), msg);
                break;
            case umsg::Destroy:
                // Cleared before the object is freed, so a later message for this instance finds
                // no object instead of a dangling pointer.
                UINSTSETUSERDATA(gClient, inst, 0);
                object->Free();
                break;
            default: answer = object->DoUnspecifiedMsg(msg); break;
            }
        },
        [&](TryHandler& h) {
            h.propagate = false;
            answer = false;
        });
    return answer ? 1 : 0;
}

int32_t CBPROC_VAPP_(UMsg* msg, intptr_t user) {
    VApplication* app = gApplication;
    auto passOn = [&]() -> int32_t {
        if (!app || !app->fPreviousFilter) return 1;
        return app->fPreviousFilter(msg, user);
    };
    const int32_t type = MsgType(msg);
    if (MsgPhase(msg) != 2 || type == 1265 || type == 1234) return passOn();
    if (type == umsg::Destroy && app) {
        const UId inst = MsgInst(msg);
        // Compared in the form CreateInstance stored: the object as a VInstance pointer.
        if (UINSTGETUSERDATA(gClient, inst) == reinterpret_cast<intptr_t>(static_cast<VInstance*>(app))) {
            // The application object outlives its instance: it is freed by the program.
            UINSTSETUSERDATA(gClient, inst, 0);
            // Answered here without passing it on, so the previous filter cannot free the
            // application object.
            return 1;
        }
    }
    return passOn();
}

int32_t CBPROC_INTERCEPT_VINST_(UMsg* msg, intptr_t user) {
    if (BeforeTheirPhase(msg)) return 1;
    const UId inst = MsgInst(msg);
    // Lets through the application instance and its direct children; instances deeper down are
    // left alone with the answer 1.
    if (inst && inst != idApp && UINSTGETREL(gClient, inst, urel::Parent) != idApp) return 1;
    return CBPROC_VINST_(msg, user);
}

// The names must match the strings given to UMODGETPROC, as in VInstance::CreateFilter.
void RegisterFrameworkProcs() {
    UMODREGISTERPROC(gClient, "CBPROC_VINST_", reinterpret_cast<UProc>(&CBPROC_VINST_));
    UMODREGISTERPROC(gClient, "CBPROC_VAPP_", reinterpret_cast<UProc>(&CBPROC_VAPP_));
    UMODREGISTERPROC(gClient, "CBPROC_INTERCEPT_VINST_", reinterpret_cast<UProc>(&CBPROC_INTERCEPT_VINST_));
    UMODREGISTERPROC(gClient, "FIX4983", reinterpret_cast<UProc>(&FIX4983));
    RegisterTrackerProcs();
    RegisterPrefWindowProcs();
}
