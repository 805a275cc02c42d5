// Contents
//   1. Pen and fill set-up
//   2. Regions and shadows
//   3. Rectangles, ellipses and polygons
//   4. Curved shapes without regions
//   5. DrawSymbol

#include "editor/ShapePainters.h"

#include <initializer_list>

#include "document/LineAttributes.h"
#include "document/OMObjectRec.h"
#include "editor/ShapeRegions.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/DocumentColours.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"

bool gIsShadowing = false;

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

constexpr int16_t kShadowPattern = 12;
constexpr int32_t kShadowColour = kVLTBlack;
constexpr int16_t kSolidWhitePattern = 12;  // with colour 2: a solid white fill
constexpr int32_t kUnitLine = 1;

QDRect RectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return QDRect{wrap16(top), wrap16(left), wrap16(bottom), wrap16(right)};
}

bool Paints(int16_t mode) { return (mode & kDrawPaint) != 0; }
bool Frames(int16_t mode) { return (mode & kDrawFrame) != 0; }

// ---------------------------------------------------------------------------
// 1. Pen and fill set-up

void SetUpObject(const OMObjectRec& o) {
    SetUpAll(o.penPattern, o.lineAttr, int32_t(o.penColor), o.fillPattern, int32_t(o.fillColor));
}

void ApplyShapeAttributes() {
    if (auto* port = dynamic_cast<imgPortUCS*>(iPort)) port->ApplyForShape();
}

void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
    imgMoveTo(wrap16(h1), wrap16(v1));
    imgLineTo(wrap16(h2), wrap16(v2));
}

}  // namespace

bool SetUpAll(int16_t penPattern, uint8_t lineAttr, int32_t penColour, int16_t fillPattern, int32_t fillColour) {
    const int16_t width = GetThickness(lineAttr);
    if (gIsShadowing) {
        imgSetUpForCombineOp(kShadowPattern, width, kShadowColour, kShadowPattern, kShadowColour);
    } else {
        imgSetUpForCombineOp(penPattern, width, penColour, fillPattern, fillColour);
    }
    return true;
}

void SetUpPen(int16_t penPattern, int32_t penColour, uint8_t lineAttr) {
    imgSetForePat(gIsShadowing ? kShadowPattern : penPattern);
    imgSetLineWidth(GetThickness(lineAttr));
    imgSetForeClassicColor(gIsShadowing ? kShadowColour : penColour);
}

// ---------------------------------------------------------------------------
// 2. Regions and shadows

void DrawRgn(const OMObjectRec& obj, UId region, int16_t mode) {
    SetUpObject(obj);
    ApplyShapeAttributes();
    const UId graf = imgGetCurrentGraf();
    const bool pen = obj.penPattern > 1, fill = obj.fillPattern > 1;
    if (pen && !fill) {
        if (Frames(mode)) UGRAFDRAWRGN(gClient, graf, region, kImgFrame);
    } else if (fill && !pen) {
        if (Paints(mode)) UGRAFDRAWRGN(gClient, graf, region, kImgFillOnly);
    } else if (pen && fill) {
        if (Paints(mode)) UGRAFDRAWRGN(gClient, graf, region, kImgPaint);
        if (Frames(mode)) UGRAFDRAWRGN(gClient, graf, region, kImgFrame);
    }
    UGRAFRELEASE(gClient, region);
}

namespace {

// The shape's region moved down and right by its thickness and 2, less the
// shape's own, painted black.
void DrawRegionShadow(const OMObjectRec& obj, UId graf) {
    const int16_t d = wrap16(GetThickness(obj.lineAttr) + 2);
    SymbolManager* manager = LookupSymManager(&obj);
    UId moved = 0, own = 0, shadow = 0;
    const auto release = [&] {
        for (UId* r : {&moved, &own, &shadow}) {
            if (*r) UGRAFRELEASE(gClient, *r);
            *r = 0;
        }
    };
    ProtectAndPass(
        [&] {
            OMObjectRec shifted = obj;
            imgOffsetRect(shifted.bounds, d, d);
            moved = manager->GetRgn(&shifted, graf);
            FailID(moved);
            own = manager->GetRgn(&obj, graf);
            FailID(own);
            shadow = UGRAFCREATEEMPTYRGN(gClient, graf);
            FailID(shadow);
            UGRAFCOMBINERGN(gClient, shadow, moved, own, 4);
            imgSetUpForCombineOp(kShadowPattern, 1, kShadowColour, kShadowPattern, kShadowColour);
            ApplyShapeAttributes();
            UGRAFDRAWRGN(gClient, graf, shadow, kImgPaint);
            release();
        },
        release);
}

// ---------------------------------------------------------------------------
// 3. Rectangles, ellipses and polygons

void PaintProcess(const OMObjectRec& o, int16_t mode) {
    SetUpObject(o);
    if (Paints(mode)) {
        imgPaintRect(o.bounds);
    } else if (Frames(mode)) {
        imgFrameRect(o.bounds);
    }
}

void PaintTerminal(const OMObjectRec& o, int16_t mode) {
    SetUpObject(o);
    if (Paints(mode)) {
        // Where the toolkit cannot make the rounded shape the fill is a plain
        // rectangle.
        const URect u{o.bounds.left, o.bounds.top, o.bounds.right, o.bounds.bottom};
        const UId probe = UGRAFCREATEROUNDRECTRGN(gClient, imgGetCurrentGraf(), &u, 25, 25);
        if (!probe) {
            imgPaintRect(o.bounds);
        } else {
            imgPaintRoundRect(o.bounds, 25, 25);
            UGRAFRELEASE(gClient, probe);
        }
    } else if (Frames(mode)) {
        imgFrameRoundRect(o.bounds, 25, 25);
    }
}

void PaintOval(const QDRect& r, int16_t mode) {
    if (Paints(mode)) {
        imgPaintOval(r);
    } else if (Frames(mode)) {
        imgFrameOval(r);
    }
}

void PaintConnector(const OMObjectRec& o, int16_t mode) {
    SetUpObject(o);
    PaintOval(o.bounds, mode);
}

void PaintTape(const OMObjectRec& o, int16_t mode) {
    SetUpObject(o);
    PaintOval(o.bounds, mode);
    if (gIsShadowing) return;
    SetUpAll(o.penPattern, kUnitLine, int32_t(o.penColor), o.penPattern, int32_t(o.penColor));
    const QDRect& r = o.bounds;
    if (Frames(mode)) Line(r.right, r.bottom, r.left + (int32_t(r.right) - r.left) / 2, r.bottom);
}

void PaintDataStore(const OMObjectRec& o, int16_t mode) {
    SetUpAll(o.fillPattern, o.lineAttr, int32_t(o.fillColor), o.fillPattern, int32_t(o.fillColor));
    if (Paints(mode)) imgPaintRect(o.bounds);
    SetUpAll(o.penPattern, o.lineAttr, int32_t(o.penColor), o.penPattern, int32_t(o.penColor));
    if (!Frames(mode)) return;
    // The lines stop half their thickness short of the sides, so that their
    // ends do not stand out past the fill. The thickness alone counts: the
    // curved, dashed and hairline bits are no length.
    const QDRect& r = o.bounds;
    const int32_t c = GetThickness(o.lineAttr) / 2;
    Line(r.left + c, r.top, r.right - c, r.top);
    Line(r.left + c, r.bottom, r.right - c, r.bottom);
}

// The corners of a polygonal shape as the painter traces them, the first
// repeated at the end; answers how many.
int16_t TracedPolygon(const OMObjectRec& o, QDPoint points[7]) {
    const QDRect& r = o.bounds;
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    const auto pt = [](int32_t h, int32_t v) { return QDPoint{wrap16(v), wrap16(h)}; };
    switch (o.shape) {
        case 7: {
            const QDPoint p[] = {pt(L + 10, T), pt(R, T), pt(R - 10, B), pt(L, B), pt(L + 10, T)};
            for (int i = 0; i < 5; ++i) points[i] = p[i];
            return 5;
        }
        case 8: {
            const int32_t hc = (L + R) / 2, vc = (T + B) / 2;
            const QDPoint p[] = {pt(hc, T), pt(R, vc), pt(hc, B), pt(L, vc), pt(hc, T)};
            for (int i = 0; i < 5; ++i) points[i] = p[i];
            return 5;
        }
        case 12: {
            const QDPoint p[] = {pt(L, T), pt(R, T), pt(R - 10, B), pt(L + 10, B), pt(L, T)};
            for (int i = 0; i < 5; ++i) points[i] = p[i];
            return 5;
        }
        case 13: {
            const int32_t vc = T + (B - T) / 2;
            const QDPoint p[] = {pt(L + 10, T), pt(R - 10, T), pt(R, vc), pt(R - 10, B),
                                 pt(L + 10, B), pt(L, vc),     pt(L + 10, T)};
            for (int i = 0; i < 7; ++i) points[i] = p[i];
            return 7;
        }
        default:
            return 0;
    }
}

// Frames and paints a polygon made elsewhere with the object's attributes.
void DrawPolygonShape(const OMObjectRec& o, imgPolygon polygon, int16_t mode) {
    SetUpObject(o);
    if (Frames(mode)) imgFramePoly(polygon);
    if (Paints(mode)) imgPaintPoly(polygon);
}

void PaintPolygonal(const OMObjectRec& o, int16_t mode) {
    QDPoint points[7];
    const int16_t count = TracedPolygon(o, points);
    // A collected point carries the pen's half width, so the pen is given the
    // shape's own width before the points are collected; otherwise the
    // polygon would depend on whatever was drawn before it.
    imgSetLineWidth(GetThickness(o.lineAttr));
    imgOpenPolygon();
    imgMoveTo(points[0].h, points[0].v);
    for (int16_t i = 1; i < count; ++i) imgLineTo(points[i].h, points[i].v);
    const imgPolygon polygon = imgClosePolygon();
    DrawPolygonShape(o, polygon, mode);
    imgDisposePolygon(polygon);
}

// ---------------------------------------------------------------------------
// 4. Curved shapes without regions

void ClipTo(int32_t left, int32_t top, int32_t right, int32_t bottom) { imgClipToRect(RectOf(left, top, right, bottom)); }

// Pen and fill in the fill's pattern and colour, one pixel wide: the body of
// a curved shape, whose outline is drawn on its own.
void SetUpBody(const OMObjectRec& o) {
    SetUpAll(o.fillPattern, kUnitLine, int32_t(o.fillColor), o.fillPattern, int32_t(o.fillColor));
}

// The object's pen over a white fill: the hollow parts.
void SetUpHollow(const OMObjectRec& o) {
    SetUpAll(o.penPattern, o.lineAttr, int32_t(o.penColor), kSolidWhitePattern, kVLTWhite);
}

void PaintPaperPieces(const OMObjectRec& o, int16_t mode) {
    const QDRect& r = o.bounds;
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom, hc = L + (R - L) / 2;
    SetUpBody(o);
    if (Paints(mode)) imgPaintRect(RectOf(L, T, R, B - 10));
    SetUpPen(o.penPattern, int32_t(o.penColor), o.lineAttr);
    if (Frames(mode)) {
        Line(L, B - 10, L, T);
        imgLineTo(wrap16(R), wrap16(T));
        imgLineTo(wrap16(R), wrap16(B - 10));
    }
    ClipTo(L, B - 11, hc, B);
    SetUpObject(o);
    PaintOval(RectOf(L, B - 20, hc, B), mode);
    ClipTo(hc, B - 20, R, B - 10);
    SetUpHollow(o);
    PaintOval(RectOf(hc, B - 20, R, B), mode);
}

void PaintStoragePieces(const OMObjectRec& o, int16_t mode) {
    const QDRect& r = o.bounds;
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    SetUpBody(o);
    if (Paints(mode)) imgPaintRect(RectOf(L + 20, T, R - 2, B));
    SetUpPen(o.penPattern, int32_t(o.penColor), o.lineAttr);
    if (Frames(mode)) {
        Line(L + 20, T, R - 2, T);
        Line(L + 20, B, R - 2, B);
    }
    ClipTo(R - 20, T, R, B);
    SetUpHollow(o);
    PaintOval(RectOf(R - 20, T, R + 20, B), mode);
    ClipTo(L, T, L + 20, B);
    SetUpObject(o);
    PaintOval(RectOf(L, T, L + 40, B), mode);
}

void PaintDisplayPieces(const OMObjectRec& o, int16_t mode) {
    const QDRect& r = o.bounds;
    UPoint points[5];
    DisplayOutlinePoints(r, points);
    const UId graf = imgGetCurrentGraf();
    const imgPolygon polygon = UGRAFCREATEPOLY(gClient, points, 5, 0, 1);
    SetUpBody(o);
    ApplyShapeAttributes();
    if (Paints(mode) && polygon) DrawPolygonShape(o, polygon, kDrawPaint);
    SetUpObject(o);
    ApplyShapeAttributes();
    if (Frames(mode) && o.penPattern > 1) UGRAFDRAWMULTILINE(gClient, graf, points, 5);
    ClipTo(int32_t(r.right) - 21, r.top, r.right, r.bottom);
    SetUpObject(o);
    PaintOval(RectOf(int32_t(r.right) - 40, r.top, r.right, r.bottom), mode);
    if (polygon) UGRAFRELEASE(gClient, polygon);
}

// Answers whether the shape was drawn in pieces under clips.
bool PaintCurved(const OMObjectRec& o, int16_t mode) {
    if (imgHasRegions()) {
        const UId graf = imgGetCurrentGraf();
        UId region = 0;
        switch (o.shape) {
            case 9: region = BuildPaperRgn(o, graf); break;
            case 10: region = BuildDisplayRgn(o.bounds, graf); break;
            default: region = BuildStorageRgn(o, graf); break;
        }
        if (region) {
            DrawRgn(o, region, mode);
            return false;
        }
    }
    switch (o.shape) {
        case 9: PaintPaperPieces(o, mode); break;
        case 10: PaintDisplayPieces(o, mode); break;
        default: PaintStoragePieces(o, mode); break;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// 5. DrawSymbol

void DrawSymbol(const OMObjectRec& obj, const tagRECT& frame, int16_t mode) {
    if (obj.shape < 4 || obj.shape > 15) return;
    const UId graf = imgGetCurrentGraf();
    if (gIsShadowing && imgHasRegions()) {
        DrawRegionShadow(obj, graf);
        return;
    }
    // The shadow without regions is the whole shape, moved.
    OMObjectRec o = obj;
    if (gIsShadowing) imgOffsetRect(o.bounds, 2, 2);
    bool clipped = false;
    switch (o.shape) {
        case 4: PaintProcess(o, mode); break;
        case 5: PaintTerminal(o, mode); break;
        case 6: PaintConnector(o, mode); break;
        case 7:
        case 8:
        case 12:
        case 13: PaintPolygonal(o, mode); break;
        case 9:
        case 10:
        case 11: clipped = PaintCurved(o, mode); break;
        case 14: PaintTape(o, mode); break;
        case 15: PaintDataStore(o, mode); break;
        default: break;
    }
    if (clipped) {
        // The pieces were drawn under clips of their own. A port that allows
        // regions gets its clip back too when the toolkit refused the region.
        const URect u{frame.left, frame.top, frame.right, frame.bottom};
        UGRAFSETCLIPRECT(gClient, graf, &u);
    }
}
