#include "editor/LineRouting.h"

#include "document/ConnectionEnds.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineEndClipping.h"
#include "editor/LineRouter.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/Failure.h"

namespace {

constexpr int16_t kIconLegShift = 20;

void MoveInward(QDPoint& p, int16_t side, int16_t d) {
    switch (side) {
    case kSideLeft: p.h = static_cast<int16_t>(p.h + d); break;
    case kSideRight: p.h = static_cast<int16_t>(p.h - d); break;
    case kSideTop: p.v = static_cast<int16_t>(p.v + d); break;
    case kSideBottom: p.v = static_cast<int16_t>(p.v - d); break;
    default: break;
    }
}

// The side codes of the first and the second object for a route of the type.
void SidesFor(int16_t type, bool right, bool down, int16_t& first, int16_t& second) {
    switch (type) {
    case 1:
        first = right ? kSideRight : kSideLeft;
        second = down ? kSideTop : kSideBottom;
        break;
    case 2:
        first = down ? kSideBottom : kSideTop;
        second = right ? kSideLeft : kSideRight;
        break;
    case 3:
    case 12:
        first = down ? kSideBottom : kSideTop;
        second = down ? kSideTop : kSideBottom;
        break;
    case 4:
    case 11:
        first = right ? kSideRight : kSideLeft;
        second = right ? kSideLeft : kSideRight;
        break;
    case 5: first = second = kSideTop; break;
    case 6: first = second = kSideBottom; break;
    case 7: first = second = kSideLeft; break;
    case 8: first = second = kSideRight; break;
    default: first = second = 0; break;
    }
}

}  // namespace

void CorrectRoutedEnds(int16_t usedType, const OMObjectRec* source, const OMObjectRec* destination, int16_t count,
                       QDPoint* points, UId graf) {
    if (count < 2) return;
    QDPoint& start = points[0];
    QDPoint& end = points[count - 1];
    switch (usedType) {
    case 9: {
        const bool horizontal = start.v == end.v, vertical = start.h == end.h;
        QDPoint moved;
        LookupSymManager(source)->GetDistToPoint(source, start, moved, graf, horizontal, vertical);
        start = moved;
        LookupSymManager(destination)->GetDistToPoint(destination, end, moved, graf, horizontal, vertical);
        end = moved;
        return;
    }
    case 10: CorrectBothEnds(source, destination, count, points, graf, true, true); return;
    case 0: return;
    default: break;
    }
    if (usedType < 1 || usedType > 12) return;
    const bool swapped = ShouldSwitchRects(usedType, source->bounds, destination->bounds);
    const OMObjectRec* firstObj = swapped ? destination : source;
    const OMObjectRec* secondObj = swapped ? source : destination;
    QDPoint& p = swapped ? end : start;
    QDPoint& q = swapped ? start : end;
    const bool right = swapped ? p.h <= q.h : p.h < q.h;
    const bool down = swapped ? p.v <= q.v : p.v < q.v;
    int16_t firstSide = 0, secondSide = 0;
    SidesFor(usedType, right, down, firstSide, secondSide);
    MoveInward(p, firstSide, LookupSymManager(firstObj)->GetDistToCenter(firstObj, firstSide));
    MoveInward(q, secondSide, LookupSymManager(secondObj)->GetDistToCenter(secondObj, secondSide));
    // A line into an icon's top passes beside its picture.
    auto shiftIcon = [&](const OMObjectRec* obj, int16_t side, bool atStart) {
        if (!ShapeIsIcon(obj->shape) || side != kSideTop) return;
        QDPoint& e = atStart ? points[0] : points[count - 1];
        QDPoint& n = atStart ? points[1] : points[count - 2];
        e.h = static_cast<int16_t>(e.h + kIconLegShift);
        if (&n != &e) n.h = static_cast<int16_t>(n.h + kIconLegShift);
    };
    shiftIcon(firstObj, firstSide, !swapped);
    shiftIcon(secondObj, secondSide, swapped);
}

bool ConnectTwoSymbols(tyConnectSpec& spec, TDocRoot* root, int16_t drawing, int16_t pathType) {
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    FailNIL(dwg);
    FailNIL(dwg->objects);
    OMObjectRec source = *dwg->objects->GetObjectPtr(spec.fromSymbol);
    OMObjectRec destination = *dwg->objects->GetObjectPtr(spec.toSymbol);
    OMDefaultRec* defaults = root->LockDefaults();
    FailNIL(defaults);
    ProtectAndPass(
        [&] {
            SymManContext context(root, drawing);
            const bool anywhere = LookupSymManager(&source)->CanConnectAnywhere(&source) &&
                                  LookupSymManager(&destination)->CanConnectAnywhere(&destination);
            if (pathType < 0) pathType = defaults->pathType;
            const int16_t distance = defaults->lineDistance;
            const QDRect drawingRect{0, 0, dwg->drawingHeight, dwg->drawingWidth};
            QDPoint points[8] = {};
            int16_t count = 0;
            const int16_t used =
                RouteLine(source.bounds, destination.bounds, pathType, drawingRect, count, points, anywhere, distance);

            // The ends are fitted on a chart window's graf: the drawing's own,
            // else the front window when it is a chart window.
            OMChartWindow* window = dwg->chartWindow;
            if (!window && gApplication) window = AsChartWindow(gApplication->GetFrontWindow());
            FailNIL(window);
            VDrawInfo info;
            const UId graf = window->StartDrawing(0, &info);
            ProtectAndPass(
                [&] {
                    // Whatever window drew, the managers answer for this drawing.
                    SymManContext mine(root, drawing);
                    CorrectRoutedEnds(used, &source, &destination, count, points, graf);
                },
                [&] { window->StopDrawing(graf, &info); });
            window->StopDrawing(graf, &info);

            CreateLineFromPoints(root, drawing, pathType, points, count, spec, spec.fromSymbol, spec.toSymbol);
        },
        [&] { root->UnlockDefaults(); });
    root->UnlockDefaults();
    return true;
}
