#include "framework/MsgFields.h"

#include "framework/Globals.h"
#include "platform/toolkit/Messages.h"

int32_t MsgType(UMsg* msg) {
    return (msg->flags & umsgflag::Type) ? msg->type : _UMSGPROCURETYPE(gClient, msg);
}

UId MsgInst(UMsg* msg) {
    return (msg->flags & umsgflag::Inst) ? msg->inst : _UMSGPROCUREINST(gClient, msg);
}

int16_t MsgPhase(UMsg* msg) { return (msg->flags & umsgflag::Phase) ? msg->phase : 1; }

intptr_t MsgParam(UMsg* msg, int n) {
    static constexpr uint16_t kPresent[3] = {umsgflag::P0, umsgflag::P1, umsgflag::P2};
    if (n < 0 || n > 2) return 0;
    if (msg->flags & kPresent[n]) return n == 0 ? msg->p0 : n == 1 ? msg->p1 : msg->p2;
    return _UMSGPROCUREPARAMS(gClient, msg, n);
}
