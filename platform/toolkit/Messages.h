// Messages: the queue, sending, posting and dispatching, the keyboard focus,
// the application timer and the modal runs.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Message types.
namespace umsg {
enum : int32_t {
    Activate = 1224,
    Enable = 1226,
    Focus = 1227,
    Move = 1228,
    Size = 1229,
    Show = 1230,
    Action = 1231,
    Arrange = 1232,
    Close = 1233,
    Created = 1234,
    Destroy = 1236,
    Draw = 1237,
    KeyDown = 1238,
    KeyUp = 1239,
    MouseDouble = 1241,
    MouseDown = 1242,
    MouseDrag = 1243,
    MouseMove = 1244,
    MouseUp = 1245,
    SetText = 1246,
    Clipboard = 1248,
    SessionEnd = 1249,
    Timer = 1250,
    InsertRow = 1256,
    InsertItem = 1257,
    Scroll = 1268,
    ScrollV = 1269,
    Selected = 1270,
    Click = 1275,
    KeyApplied = 1279,
    GetText = 1321,
    FindRow = 1323,
    GetState = 1324,
};
}

// Present-field bits of UMsg::flags.
namespace umsgflag {
enum : uint16_t { Type = 0x01, Inst = 0x02, P0 = 0x04, P1 = 0x08, P2 = 0x10, Phase = 0x20, All = 0x3F };
}

// Modifier bits of key and mouse messages (p0) and UKEYGETMODIFIERS.
namespace umod {
enum : int32_t { Alt = 0x01, Ctrl = 0x02, Shift = 0x10 };
}

// Mouse buttons of p2.
namespace ubutton {
enum : int32_t { Left = 0x20, Right = 0x2000, Middle = 0x4000 };
}

// Third argument of UMSGGET: wait for a message when none is ready.
constexpr uint32_t kUMsgWait = 0x00010000;

// The next message of any instance (inst 0) or of inst: posted and input
// messages first (in order), then one draw per window whose invalid region is
// not empty (creation order), then the timer. While waiting it lets the
// platform handle its events. Without kUMsgWait it answers false when nothing
// is ready. Answers false once the application is to end.
bool UMSGGET(Client& c, UMsg* msg, UId inst, uint32_t flags);

// Offers the message to a message map; answers true when it is to be
// dispatched, false when the map handled it. Only the null map maps anything.
bool UMSGMAP(Client& c, int32_t reserved, UMsg* msg, UId map);

// Runs the instance's chain, then its default processing; answers 1 when the
// default ran, 0 when a filter consumed the message. A stale instance: 5121,
// the message is dropped. A failure a filter raises passes through.
int32_t UMSGDISPATCH(Client& c, UMsg* msg);

// Queues a message; the loop delivers it in order. 5121.
bool UMSGPOST(Client& c, UId inst, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0);

// Synchronous and re-entrant. Requests are performed first (their change
// then notified to the chain) and answer their value; other types go to the
// chain as if the user had caused them and answer the chain's answer. 5121.
intptr_t UMSGSEND(Client& c, UId inst, int32_t type, intptr_t p1, intptr_t p2);

// Keyboard focus to the instance; the 1227 messages (lost, got) are queued.
bool UMSGSETFOCUS(Client& c, UId inst);
void UMSGRELEASECAPTURE(Client& c);

int32_t _UMSGPROCURETYPE(Client& c, const UMsg* msg);
UId _UMSGPROCUREINST(Client& c, const UMsg* msg);
intptr_t _UMSGPROCUREPARAMS(Client& c, const UMsg* msg, int32_t n);

// Runs the window modally in a nested loop until UWNDEXECEND names it, and
// answers the value given there (0 when the application ends first). While
// it runs, input aimed outside the window is dropped. 5121, 11267 when a run
// of that window is already active.
intptr_t UWNDEXEC(Client& c, UId window, UId owner, int32_t reserved, int32_t option);
// Ends the innermost run of the window after the current message. 6146.
bool UWNDEXECEND(Client& c, UId window, intptr_t result);
