#include "editor/AlignCommand.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "framework/Application.h"
#include "framework/Globals.h"
#include "shell/AlignDialog.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

tyDlgAlignSym gCurrentAlignment{};
bool gAlignmentInited = false;

void DoAlignmentCommand(OMDocument* document, int16_t drawing) {
    if (!gAlignmentInited) {
        gCurrentAlignment.alignVertically = 0;
        gCurrentAlignment.alignHorizontally = 1;
        gCurrentAlignment.horizontalChoice = -1;
        gCurrentAlignment.verticalChoice = -1;
        gAlignmentInited = true;
    }
    if (!DoAlignSymbols(&gCurrentAlignment)) return;
    auto* command = new AlignCommand(drawing);
    if (command->IAlignCommand(681, document, true, true, &gCurrentAlignment))
        gApplication->PostCommand(command);
    else
        command->Free();
}

bool AlignCommand::IAlignCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange,
                                 const tyDlgAlignSym* alignment) {
    fAlignment = alignment;
    return IBoundsCommand(number, handler, canUndo, causesChange);
}

void AlignCommand::CalculateNewBounds() {
    TDocRoot* root = GetDocRootPtr();
    FailNIL(root);
    FailNIL(fAlignment);
    root->UnmarkAll(fDrawing, kMarkBoundsObject);
    root->MarkAllSelected(fDrawing, kMarkBoundsObject);
    QDRect b{};
    root->FindMarkedBounds(fDrawing, b, kMarkBoundsObject);
    auto half = [](int32_t sum) { return static_cast<int16_t>(static_cast<int16_t>(sum) / 2); };
    for (int16_t n = 1; n <= CountObjects(); ++n) {
        BoundsObjectItem* item = ObjectItem(n);
        const QDRect& o = item->oldRect;
        int16_t h = 0, v = 0;
        if (fAlignment->alignVertically) {
            switch (fAlignment->verticalChoice) {
            case -1: v = static_cast<int16_t>(b.top - o.top); break;
            case 0: v = static_cast<int16_t>(half(b.top + b.bottom) - half(o.top + o.bottom)); break;
            case 1: v = static_cast<int16_t>(b.bottom - o.bottom); break;
            default: break;
            }
        } else {
            switch (fAlignment->horizontalChoice) {
            case -1: h = static_cast<int16_t>(b.left - o.left); break;
            case 0: h = static_cast<int16_t>(half(b.left + b.right) - half(o.left + o.right)); break;
            case 1: h = static_cast<int16_t>(b.right - o.right); break;
            default: break;
            }
        }
        imgOffsetRect(item->newRect, h, v);
        if (item->kind == kLineItem) {
            item->newStart = QDPoint{static_cast<int16_t>(item->newStart.v + v), static_cast<int16_t>(item->newStart.h + h)};
            item->newEnd = QDPoint{static_cast<int16_t>(item->newEnd.v + v), static_cast<int16_t>(item->newEnd.h + h)};
        }
    }
    SetupConns();
}
