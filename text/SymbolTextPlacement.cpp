/*
 * Works out where a symbol's text belongs and applies it either to a live text world or to the
 * stored record. SE_CalcNewDestRect is the shared rule: it takes a text rectangle and the area
 * from the symbol's manager and gives the placed rectangle. SE_PlaceText moves an existing world
 * there, while SE_RecalculateText builds a temporary world, measures the text in it, places the
 * result and stores it. Document and widget rectangles order their sides differently, so they pass
 * through ToWidget and FromWidget.
 */
#include "text/SymbolTextPlacement.h"

#include <algorithm>

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Points.h"
#include "imaging/Geometry.h"
#include "imaging/imgPortUCS.h"
#include "shell/TwoButtonDialog.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kEmptyTextWidth = 12;

int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }

URect ToWidget(const QDRect& r) {
    tagRECT p;
    imgImgToPreferredRect(r, p);
    return URect{p.left, p.top, p.right, p.bottom};
}

QDRect FromWidget(const URect& u) {
    QDRect q;
    imgPreferredToImgRect(tagRECT{u.left, u.top, u.right, u.bottom}, q);
    return q;
}

QDRect TextArea(const OMObjectRec* obj) {
    QDRect area{};
    LookupSymManager(obj)->CalculateDestRect(obj, area);
    return area;
}

QDRect PerceivedRect(UId tw, UId dc) {
    URect r{};
    UTWGETATTR(gClient, tw, dc, 8, &r, sizeof r);
    return FromWidget(r);
}

}  // namespace

bool SE_CalcNewDestRect(const OMObjectRec* obj, const QDRect& text, QDRect& result, bool clip) {
    // Starting from the text's rectangle is what keeps its left and right when clip is set.
    result = text;
    const int32_t textHeight = int32_t(text.bottom) - text.top;
    const QDRect area = TextArea(obj);
    const int32_t areaHeight = int32_t(area.bottom) - area.top;
    const QDRect& bounds = obj->bounds;
    const int32_t objectHeight = int32_t(bounds.bottom) - bounds.top;
    bool fits;
    if (areaHeight < textHeight) {
        result.top = area.top;
        result.bottom = area.bottom;
        fits = false;
    } else {
        fits = true;
        const int32_t room = ShapeIsCustomSym(obj->shape) ? areaHeight : objectHeight;
        // For bounds from 0 to 100 and an area from 30 to 90, a text 20 high gets the offset (100
        // - 20) / 2 = 40 and stands at 40 to 60. One 60 high would get 20, above the area, so the
        // area's 30 wins and it stands at 30 to 90.
        const int32_t offset = std::max<int32_t>(int32_t(area.top) - bounds.top, (room - textHeight) / 2);
        result.top = Wrap16(bounds.top + offset);
        result.bottom = Wrap16(result.top + textHeight);
    }
    if (!clip) {
        result.left = area.left;
        result.right = area.right;
    }
    return fits;
}

int16_t SE_CalcDestHeight(UId tw, UId dc, const OMObjectRec*, QDRect& rect) {
    TWPageInfo page{};
    page.keepWidth = 0;
    page.measureOnly = 1;
    page.line = 0;
    page.page = ToWidget(rect);
    UTWSEND(gClient, tw, dc, twmsg::FitPage, 0, &page, 0);
    // The widget hands its measurement back in page.used; the caller's rectangle changes only in
    // its bottom.
    rect.bottom = page.used.bottom;
    return Wrap16(int32_t(page.used.bottom) - page.used.top);
}

bool SE_TextFitsWithoutResize(UId tw, UId dc, const OMObjectRec* obj) {
    QDRect placed;
    return SE_CalcNewDestRect(obj, PerceivedRect(tw, dc), placed, false);
}

void SE_PlaceText(UId tw, UId dc, const OMObjectRec* obj) {
    const QDRect current = PerceivedRect(tw, dc);
    QDRect wanted = obj->bounds;
    if (obj->shape != kShapeCaption) SE_CalcNewDestRect(obj, current, wanted, false);
    // A world already in place is left alone, which saves laying it out again.
    if (imgEqualRect(current, wanted)) return;
    TWRectsInfo rects{};
    rects.flags = 1 | 2;
    rects.dest = rects.view = ToWidget(wanted);
    UTWSEND(gClient, tw, dc, twmsg::Resize, 0, &rects, 0);
}

void SE_RecalculateText(FontMapper* mapper, OMObjectRec* obj, UId dc) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager->CanHaveText(obj) || !obj->text) return;
    const QDRect area = TextArea(obj);
    // This stays the answer when there is no context to measure with.
    QDRect placed = area;
    if (dc) {
        auto* port = dynamic_cast<imgPortUCS*>(iPort);
        const UId tw = BuildTWFromVarTextHandle(mapper, obj, obj->text, dc, port ? port->GetWindow() : 0);
        FailID(tw);
        // The second function destroys the world if the work fails; after success the call below
        // does it, so it is destroyed once either way.
        ProtectAndPass(
            [&] {
                uint32_t flags = 0;
                UTWGETATTR(gClient, tw, dc, 1, &flags, sizeof flags);
                // Set before the resize, so that the measuring shows nothing on the context.
                flags |= twflag::NoDraw;
                UTWSETATTR(gClient, tw, dc, 1, &flags);
                TWRectsInfo rects{};
                rects.flags = 1 | 2;
                rects.dest = rects.view = ToWidget(area);
                UTWSEND(gClient, tw, dc, twmsg::Resize, 0, &rects, 0);
                QDRect measured = area;
                // The height has to be measured at the area's full width, so the narrower
                // perceived sides replace left and right only afterwards.
                SE_CalcDestHeight(tw, dc, obj, measured);
                URect perceived{};
                UTWSEND(gClient, tw, dc, twmsg::PerceivedWidth, 0, &perceived, 0);
                measured.left = perceived.left;
                measured.right = perceived.right;
                // An empty text has no width: with both sides at 40, the right side becomes 52.
                if (measured.left == measured.right) measured.right = Wrap16(measured.left + kEmptyTextWidth);
                // Clipping is on here so that the stored rectangle keeps the measured sides
                // instead of the area's.
                SE_CalcNewDestRect(obj, measured, placed, true);
            },
            [&] { UTWDESTROY(gClient, tw, 0); });
        UTWDESTROY(gClient, tw, 0);
    }
    VVarText record(obj->text);
    newShortMTERec layout{};
    layout.destRect = placed;
    record.SetMTERec(&layout, 1, 1);
}

bool SE_GetResizeDialog() { return DoYesNoDlg(kResizeSymbolLayout) == 1; }
