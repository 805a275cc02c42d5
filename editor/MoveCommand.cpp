#include "editor/MoveCommand.h"

#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Dialogs.h"

namespace {
constexpr int32_t kStopOK = 0x10;
}  // namespace

void ShowOffTheDrawing(const char* title) {
    UDLGMESSAGE(gClient, idApp, "Objects must stay within the bounds of the drawing.", title, kStopOK);
}

bool MoveCommand::IMoveCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                               QDPoint distance) {
    fDistance = distance;
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void MoveCommand::CalculateNewBounds() {
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        imgOffsetRect(item->newRect, fDistance.h, fDistance.v);
        if (item->kind == kLineItem) {
            item->newStart = QDPoint{static_cast<int16_t>(item->newStart.v + fDistance.v),
                                     static_cast<int16_t>(item->newStart.h + fDistance.h)};
            item->newEnd = QDPoint{static_cast<int16_t>(item->newEnd.v + fDistance.v),
                                   static_cast<int16_t>(item->newEnd.h + fDistance.h)};
        }
    }
    SetupConns();
}

void MoveCommand::DoIt() {
    MoveOrRefuse(true, "Illegal Move");
}
