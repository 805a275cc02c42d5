// Placeholders of graphics calls whose components are being written:
// each answers 8196 and does nothing. Removed once every call has its own.

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"

namespace {
void pending(Client& c) { toolkit::setStatus(c, 8196, ucomp::Graphics); }
}  // namespace

// regions
bool UGRAFSETCLIPRECT(Client& c, UId, const URect*) { pending(c); return false; }
UId UGRAFGETCLIPRGN(Client& c, UId) { pending(c); return 0; }
bool UGRAFSETCLIPRGN(Client& c, UId, UId) { pending(c); return false; }
void UGRAFINSETRECT(Client& c, URect*, int32_t, int32_t) { pending(c); }
bool UGRAFCOMBINERECT(Client& c, URect*, const URect*, const URect*, int32_t) { pending(c); return false; }
UId UGRAFCREATERECTRGN(Client& c, UId, const URect*) { pending(c); return 0; }
UId UGRAFCREATEROUNDRECTRGN(Client& c, UId, const URect*, int32_t, int32_t) { pending(c); return 0; }
UId UGRAFCREATEELLIPSERGN(Client& c, UId, const URect*) { pending(c); return 0; }
UId UGRAFCREATEPOLYRGN(Client& c, UId, const UPoint*, int32_t, int32_t, int32_t) { pending(c); return 0; }
UId UGRAFCREATEEMPTYRGN(Client& c, UId) { pending(c); return 0; }
bool UGRAFCOMBINERGN(Client& c, UId, UId, UId, int32_t) { pending(c); return false; }
bool UGRAFINSETRGN(Client& c, UId, int32_t, int32_t) { pending(c); return false; }
bool UGRAFGETRECT(Client& c, UId, URect*) { pending(c); return false; }
bool UGRAFEMPTYRGN(Client& c, UId) { pending(c); return false; }
bool UGRAFPTINRGN(Client& c, UId, UPoint) { pending(c); return false; }
bool UGRAFDRAWRGN(Client& c, UId, UId, int32_t) { pending(c); return false; }
