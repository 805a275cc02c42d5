#include "editor/LineEndClipping.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "document/ConnectionEnds.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TConnectArray.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

void DebugBox(const char* text) { UDLGMESSAGE(gClient, idApp, text, "Debug", 0); }

bool Inside(UPoint p, const URect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void Release(UId& region) {
    if (region) UGRAFRELEASE(gClient, region);
    region = 0;
}

// The corners of the band of half-width w around the segment, in order.
void BandCorners(QDPoint a, QDPoint b, int16_t w, UPoint corners[4]) {
    const int16_t minH = std::min(a.h, b.h), maxH = std::max(a.h, b.h);
    const int16_t minV = std::min(a.v, b.v), maxV = std::max(a.v, b.v);
    const auto pt = [](int32_t x, int32_t y) { return UPoint{wrap16(x), wrap16(y)}; };
    if (a.v == b.v) {
        corners[0] = pt(minH - w, a.v - w), corners[1] = pt(minH - w, a.v + w);
        corners[2] = pt(maxH + w, b.v + w), corners[3] = pt(maxH + w, b.v - w);
    } else if (a.h == b.h) {
        corners[0] = pt(a.h - w, minV - w), corners[1] = pt(a.h + w, minV - w);
        corners[2] = pt(b.h + w, maxV + w), corners[3] = pt(b.h - w, maxV + w);
    } else if ((double(b.h) - a.h) / (double(b.v) - a.v) > 0) {
        corners[0] = pt(maxH + w, maxV + w), corners[1] = pt(maxH - w, maxV + w);
        corners[2] = pt(minH - w, minV - w), corners[3] = pt(minH + w, minV - w);
    } else {
        corners[0] = pt(maxH + w, minV - w), corners[1] = pt(maxH - w, minV - w);
        corners[2] = pt(minH - w, maxV + w), corners[3] = pt(minH + w, maxV + w);
    }
}

UPoint ClampIntoFrame(UPoint p, const QDRect& frame) {
    return UPoint{std::clamp(p.x, frame.left, std::max(frame.left, frame.right)),
                  std::clamp(p.y, frame.top, std::max(frame.top, frame.bottom))};
}

}  // namespace

UId LineRegion(QDPoint a, QDPoint b, UId graf) {
    UId region = 0;
    for (int16_t w : {1, 2, 4}) {
        UPoint corners[4];
        BandCorners(a, b, w, corners);
        region = UGRAFCREATEPOLYRGN(gClient, graf, corners, 4, 0, 0);
        if (region) break;
    }
    if (!region || UGRAFEMPTYRGN(gClient, region)) DebugBox("Empty Line Region");
    return region;
}

UPoint ScanDirection(const QDPoint segment[2]) {
    const QDPoint& end = segment[0];
    const QDPoint& neighbour = segment[1];
    return UPoint{static_cast<int16_t>(neighbour.h < end.h ? 1 : -1), static_cast<int16_t>(neighbour.v < end.v ? 1 : -1)};
}

void ClampRectToFrame(URect& r, const OMObjectRec* obj) {
    const QDRect& f = obj->bounds;
    const int16_t right = std::max(f.left, f.right), bottom = std::max(f.top, f.bottom);
    r.left = std::clamp(r.left, f.left, right);
    r.right = std::clamp(r.right, f.left, right);
    r.top = std::clamp(r.top, f.top, bottom);
    r.bottom = std::clamp(r.bottom, f.top, bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

bool HitPointInRegion(UPoint& point, UId region, const URect& r, bool vertical, UPoint direction) {
    const UPoint start = point;
    UPoint cur = start;
    for (int pass = 0; pass < 4; ++pass) {
        const int16_t dx = (pass & 1) ? wrap16(-direction.x) : direction.x;
        const int16_t dy = (pass & 2) ? wrap16(-direction.y) : direction.y;
        // The walked coordinate, and the one that moves on after each row or
        // column.
        int16_t& walked = vertical ? cur.x : cur.y;
        int16_t& across = vertical ? cur.y : cur.x;
        const int16_t walkStep = vertical ? dx : dy, acrossStep = vertical ? dy : dx;
        cur = start;
        while (Inside(cur, r)) {
            const int16_t lineStart = walked;
            bool hit = false;
            while (Inside(cur, r)) {
                hit = UGRAFPTINRGN(gClient, region, cur);
                walked = wrap16(walked + walkStep);
                if (hit) break;
            }
            if (!hit) walked = lineStart;
            across = wrap16(across + acrossStep);
            if (hit) {
                point = cur;
                return true;
            }
        }
    }
    point = cur;
    return false;
}

void CorrectOneSide(const OMObjectRec* obj, QDPoint segment[2], UId graf) {
    UId lineRegion = 0, shapeRegion = 0, meet = 0;
    ProtectAndPass(
        [&] {
            QDPoint& end = segment[0];
            QDPoint& neighbour = segment[1];
            SymbolManager* manager = LookupSymManager(obj);
            lineRegion = LineRegion(end, neighbour, graf);
            shapeRegion = manager->GetOutlineRgn(obj, graf);
            meet = UGRAFCREATEEMPTYRGN(gClient, graf);
            UGRAFCOMBINERGN(gClient, meet, lineRegion, shapeRegion, 1);
            for (int i = 0; i < 3 && UGRAFEMPTYRGN(gClient, meet); ++i) {
                UGRAFINSETRGN(gClient, lineRegion, -1, -1);
                UGRAFCOMBINERGN(gClient, meet, lineRegion, shapeRegion, 1);
            }
            if (UGRAFEMPTYRGN(gClient, meet)) {
                Release(shapeRegion);
                shapeRegion = manager->GetRgn(obj, graf);
                UGRAFCOMBINERGN(gClient, meet, lineRegion, shapeRegion, 1);
            }

            const QDRect& frame = obj->bounds;
            URect r{};
            UPoint candidate{};
            if (meet && !UGRAFEMPTYRGN(gClient, meet) && UGRAFGETRECT(gClient, meet, &r)) {
                // The corner of the meeting area that faces the neighbour.
                candidate.y = neighbour.v < end.v ? r.top : r.bottom;
                candidate.x = end.h > neighbour.h ? r.left : r.right;
            } else {
                r = URect{frame.left, frame.top, frame.right, frame.bottom};
                candidate = ClampIntoFrame(UPoint{end.h, end.v}, frame);
            }
            UGRAFINSETRECT(gClient, &r, -1, -1);
            ClampRectToFrame(r, obj);
            const bool upright = end.h == neighbour.h, level = end.v == neighbour.v;
            if (!HitPointInRegion(candidate, shapeRegion, r, upright, ScanDirection(segment)))
                candidate = ClampIntoFrame(candidate, frame);
            if (upright) neighbour.h = candidate.x;
            if (level) neighbour.v = candidate.y;
            end = QDPoint{candidate.y, candidate.x};
            Release(meet);
            Release(lineRegion);
            Release(shapeRegion);
        },
        [&] {
            DebugBox("We failed trying to reroute a manual line");
            Release(meet);
            Release(lineRegion);
            Release(shapeRegion);
        });
}

void CorrectBothEnds(const OMObjectRec* source, const OMObjectRec* destination, int16_t count, QDPoint* points,
                     UId graf, bool fitFirst, bool fitLast) {
    if (count < 2) return;
    if (fitFirst) {
        QDPoint first[2] = {points[0], points[1]};
        CorrectOneSide(source, first, graf);
        points[0] = first[0];
        points[1] = first[1];
    }
    if (fitLast) {
        QDPoint last[2] = {points[count - 1], points[count - 2]};
        CorrectOneSide(destination, last, graf);
        points[count - 1] = last[0];
        points[count - 2] = last[1];
    }
}

void ClipOneEnd(TDocRoot* root, int16_t drawing, int16_t which, int16_t connection) {
    FailNIL(root);
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    OMChartWindow* window = d->chartWindow;
    if (!window) return;
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    if (!graf) return;
    UId region = 0;
    ProtectAndPass(
        [&] {
            tyConnectSpec spec{};
            spec.connection = connection;
            root->BuildConSpec(spec, drawing);
            int16_t count = CountPointsInCon(root, drawing, connection);
            const bool atFirst = which == 1;
            const OMObjectRec obj = *d->objects->GetObjectPtr(atFirst ? spec.fromSymbol : spec.toSymbol);
            const OMConnectRec* con = d->connections->GetConnPtr(connection);
            int16_t end = atFirst ? con->firstVertex : con->lastVertex;
            auto following = [&](int16_t vertex) {
                const OMLineRec* v = d->vertices->GetLinePtr(vertex);
                return atFirst ? v->next : v->prev;
            };
            region = LookupSymManager(&obj)->GetRgn(&obj, graf);
            // Vertices the symbol covers go, down to the last two.
            while (count > 2) {
                const int16_t next = following(end);
                const QDPoint p = d->vertices->GetLinePtr(next)->point;
                if (!region || !UGRAFPTINRGN(gClient, region, UPoint{p.h, p.v})) break;
                // A caption bound at the end stays bound at the new end.
                const uint8_t bound = d->vertices->GetLinePtr(end)->boundFlag;
                UnlinkPoint(root, drawing, connection, end);
                d->vertices->DeleteLine(end);
                d->vertices->GetLinePtr(next)->boundFlag = bound;
                end = next;
                --count;
            }
            const int16_t neighbour = following(end);
            QDPoint segment[2] = {d->vertices->GetLinePtr(end)->point, d->vertices->GetLinePtr(neighbour)->point};
            CorrectOneSide(&obj, segment, graf);
            d->vertices->GetLinePtr(end)->point = segment[0];
            if (count > 2) d->vertices->GetLinePtr(neighbour)->point = segment[1];
            RecalcConBounds(root, drawing, connection);
            Release(region);
        },
        [&] {
            Release(region);
            window->StopDrawing(graf, &info);
        });
    window->StopDrawing(graf, &info);
}
