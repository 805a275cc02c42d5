#include "editor/AlignToGridCommand.h"

#include "document/OMDocument.h"
#include "editor/OMChartWindow.h"
#include "framework/Application.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"

int16_t NearestGridLine(int16_t value, int16_t step) {
    // A document may hold a step the grid dialog would refuse; below 1 it
    // would divide by zero.
    if (step < 1) step = 1;
    return static_cast<int16_t>(step * ((value + step / 2) / step));
}

bool AlignToGridCommand::IAlignToGridCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange) {
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void AlignToGridCommand::CalculateNewBounds() {
    tagPOINT step{};
    GetGridInPixels(GetDocRootPtr(), step);
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        QDRect r = item->oldRect;
        if (item->kind == kLineItem) imgPt2Rect(item->oldStart, item->oldEnd, r);
        const int16_t left = NearestGridLine(r.left, static_cast<int16_t>(step.x));
        const int16_t top = NearestGridLine(r.top, static_cast<int16_t>(step.y));
        const int16_t dh = static_cast<int16_t>(left - r.left), dv = static_cast<int16_t>(top - r.top);
        item->newRect = QDRect{top, left, static_cast<int16_t>(top + (r.bottom - r.top)),
                               static_cast<int16_t>(left + (r.right - r.left))};
        if (item->kind == kLineItem) {
            item->newStart = QDPoint{static_cast<int16_t>(item->oldStart.v + dv), static_cast<int16_t>(item->oldStart.h + dh)};
            item->newEnd = QDPoint{static_cast<int16_t>(item->oldEnd.v + dv), static_cast<int16_t>(item->oldEnd.h + dh)};
        }
    }
    SetupConns();
}

void DoAlignToGridCommand(OMDocument* document, int16_t drawing) {
    auto* command = new AlignToGridCommand(drawing);
    if (command->IAlignToGridCommand(682, document, true, true))
        gApplication->PostCommand(command);
    else
        command->Free();
}
