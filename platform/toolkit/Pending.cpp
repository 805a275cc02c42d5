// Placeholders of graphics and font calls whose components are being written:
// each answers 8196 and does nothing. Removed once every call has its own.

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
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

// text
bool UGRAFDRAWTEXT(Client& c, UId, const char*, int32_t, int32_t) { pending(c); return false; }
int32_t UGRAFDRAWTEXTRECT(Client& c, UId, const char*, int32_t, const URect*, int32_t, int32_t) { pending(c); return 0; }
bool UGRAFMEASURETEXT(Client& c, UId, const char*, int32_t, int16_t* w, int16_t* h, int32_t, int32_t) {
    pending(c);
    if (w) *w = 0;
    if (h) *h = 0;
    return false;
}

// fonts
UId UFONTCREATE(Client& c, int32_t, UId, const UFontDesc*, uint32_t) { pending(c); return 0; }
void UFONTRELEASE(Client& c, UId) { pending(c); }
UId UFONTDUPLICATE(Client& c, UId) { pending(c); return 0; }
bool UFONTGETLOGATTRS(Client& c, UId, UFontDesc*) { pending(c); return false; }
bool UFONTGETPHYSATTRS(Client& c, UId, UId, UFontPhys*, uint32_t) { pending(c); return false; }
bool UFONTENUM(Client& c, UId, UFontEnumProc, intptr_t) { pending(c); return false; }
HFONT UFONTGETNATIVE(Client& c, UId) { pending(c); return 0; }
UId UFONTCONVERTNATIVE(Client& c, HFONT) { pending(c); return 0; }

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
