#include "editor/CreateManLineCommand.h"

#include "editor/ConnectionPrimitives.h"
#include "editor/LineEndClipping.h"
#include "editor/ManualLineTracker.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/ListArray.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Status.h"

void CreateManLineCommand::ICreateManLineCommand(TDocRoot* root, int16_t drawing, VListArray* points,
                                                 int16_t startSymbol, int16_t endSymbol, VEvtHandler* context) {
    fRoot = root;
    fDrawing = drawing;
    fPoints = points;
    fStartSymbol = startSymbol;
    fEndSymbol = endSymbol;
    fSpec = tyConnectSpec{};
    ICommand(kNumber, context, true, true);
}

void CreateManLineCommand::Free() {
    ForgetObject(&fPoints);
    VCommand::Free();
}

void CreateManLineCommand::DoIt() {
    fSpec = tyConnectSpec{};
    FailNIL(fRoot);
    FailNIL(fPoints);
    const auto count = static_cast<int16_t>(fPoints->GetHighBound());
    VMemDesc* block = VMemAllocHandle(4u * static_cast<uint32_t>(count));
    if (!block) Failure(ustatus::kMemFull, 0);
    ProtectAndPass(
        [&] {
            auto* points = static_cast<QDPoint*>(VMemLock(block));
            FailNIL(points);
            for (int16_t i = 1; i <= count; ++i) {
                const tagPOINT p = static_cast<ManualLinePoint*>(fPoints->GetItemPtr(i))->point;
                points[i - 1] = QDPoint{p.y, p.x};
            }
            CreateLineFromPoints(fRoot, fDrawing, kPathManual, points, count, fSpec, fStartSymbol, fEndSymbol);
            ClipOneEnd(fRoot, fDrawing, 1, fSpec.connection);
            ClipOneEnd(fRoot, fDrawing, count, fSpec.connection);
        },
        [&] { VMemFreeHandle(block); });
    VMemFreeHandle(block);
}

void CreateManLineCommand::UndoIt() {
    if (fSpec.connection) HideCon(fRoot, fDrawing, fSpec.connection, true);
}

void CreateManLineCommand::RedoIt() {
    if (fSpec.connection) ShowCon(fRoot, fDrawing, fSpec.connection, true);
}

void CreateManLineCommand::Commit() {
    if (fDone || fSpec.connection == 0) return;
    fRoot->RemoveConnection(fSpec, fDrawing);
    fSpec.connection = 0;
}
