// Placeholders of graphics calls whose components are being written:
// each answers 8196 and does nothing. Removed once every call has its own.

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"

namespace {
void pending(Client& c) { toolkit::setStatus(c, 8196, ucomp::Graphics); }
}  // namespace

// raster
bool UGRAFDRAWROUNDRECT(Client& c, UId, const URect*, int32_t, int32_t, int32_t) { pending(c); return false; }
bool UGRAFDRAWELLIPSE(Client& c, UId, const URect*, int32_t) { pending(c); return false; }
UId UGRAFCREATEPOLY(Client& c, const UPoint*, int32_t, int32_t, int32_t) { pending(c); return 0; }
bool UGRAFDRAWPOLY(Client& c, UId, UId, int32_t) { pending(c); return false; }
bool UGRAFOFFSETPOLY(Client& c, UId, int32_t, int32_t) { pending(c); return false; }
void UGRAFMOVETO(Client& c, UId, int32_t, int32_t) { pending(c); }
void UGRAFDRAWLINETO(Client& c, UId, int32_t, int32_t, int32_t) { pending(c); }
void UGRAFDRAWLINE(Client& c, UId, int32_t, int32_t, int32_t) { pending(c); }
void UGRAFDRAWMULTILINE(Client& c, UId, const UPoint*, int32_t) { pending(c); }
void UGRAFDRAWANGLEARC(Client& c, UId, const URect*, UFixed, UFixed) { pending(c); }
void UGRAFDRAWPTARC(Client& c, UId, const URect*, UPoint, UPoint) { pending(c); }
void UGRAFRELEASE(Client& c, UId) { pending(c); }
bool UGRAFCONVERTRECTCOORD(Client& c, UId, URect*, int32_t, int32_t) { pending(c); return false; }
bool UGRAFCONVERTPTCOORD(Client& c, UId, UPoint*, int32_t, int32_t) { pending(c); return false; }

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

// images
UId UGRAFCREATEMONOPATTERN(Client& c, int32_t, int32_t, const void*, int32_t, int32_t) { pending(c); return 0; }
UId UGRAFCREATEMONOIMAGE(Client& c, int32_t, int32_t, const void*, int32_t, int32_t) { pending(c); return 0; }
bool UGRAFGETMONOBITS(Client& c, UId, void*) { pending(c); return false; }
UId UGRAFCREATEIMAGE(Client& c, UId, int32_t) { pending(c); return 0; }
UId UGRAFCONVERTNATIVE(Client& c, HBITMAP, int32_t) { pending(c); return 0; }
UId UGRAFOPENIMAGE(Client& c, UId) { pending(c); return 0; }
UId UGRAFOPENIMAGE(Client& c, UId, int32_t, int32_t, int32_t) { pending(c); return 0; }
void UGRAFCLOSEIMAGE(Client& c, UId) { pending(c); }
UId UGRAFOPENBITMAP(Client& c, UId, const URect*) { pending(c); return 0; }
UId UGRAFCLOSEBITMAP(Client& c, UId) { pending(c); return 0; }
bool UGRAFCOPYBITS(Client& c, UId, const URect*, UId, const URect*, int32_t, int32_t, int32_t) { pending(c); return false; }
HBITMAP UGRAFGETNATIVEBITMAP(Client& c, UId) { pending(c); return 0; }
void UGRAFRELEASENATIVE(Client& c, UId, uint32_t) { pending(c); }
