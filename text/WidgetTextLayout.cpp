#include "text/WidgetTextLayout.h"

#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Globals.h"
#include "framework/Points.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Graphics.h"
#include "text/SymbolTextCache.h"
#include "text/SymbolTextPlacement.h"
#include "text/TextWidget.h"

int32_t WidgetTextLayout::GetClassID() const { return 5110; }
const char* WidgetTextLayout::GetClassName() const { return "WidgetTextLayout"; }

bool WidgetTextLayout::DrawRect(UId graf, const SymbolTextRequest& request) {
    if (!graf || !request.text || request.length <= 0) return false;
    TWDefaultAttrs defaults{};
    defaults.mask2 = static_cast<uint32_t>(request.layoutFlags) & (kTWCentred | kTWRight);
    TWCreateInfo info{};
    tagRECT view;
    imgImgToPreferredRect(request.rect, view);
    info.view = URect{view.left, view.top, view.right, view.bottom};
    info.defaults = &defaults;
    info.text = reinterpret_cast<const char*>(request.text);
    info.textLength = request.length;
    info.styles = request.styles;
    info.styleBytes = request.styles ? request.styleBytes : 0;
    info.measureDC = request.measureDC;

    // The widget selects its own fonts and colours into the graf (and the
    // measuring context); the port that draws everything else believes the
    // graf still holds its own.
    Client quiet;
    UGrafText before{}, measureBefore{};
    const bool kept = UGRAFGETATTRS(quiet, graf, 0, ugrafattr::Text, 15, &before);
    const UId measure = request.measureDC && request.measureDC != graf ? request.measureDC : 0;
    const bool measureKept = measure && UGRAFGETATTRS(quiet, measure, 0, ugrafattr::Text, 15, &measureBefore);
    // No host window: a drawing of its own invalidates nothing. A text drawn
    // before in the same measuring context is drawn again from the cache.
    const bool drawn = TheSymbolTextCache().DrawRect(gClient, graf, info) == 1;
    if (kept) UGRAFSETATTRS(quiet, graf, 0, ugrafattr::Text, 15, &before);
    if (measureKept) UGRAFSETATTRS(quiet, measure, 0, ugrafattr::Text, 15, &measureBefore);
    return drawn;
}

bool WidgetTextLayout::Recalculate(FontMapper* mapper, OMObjectRec* obj, UId graf) {
    if (!LookupSymManager(obj)->CanHaveText(obj)) return false;
    SE_RecalculateText(mapper, obj, graf);
    return true;
}
