#include "editor/StdSizeConnectCommand.h"

#include "document/OMConnectRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"

namespace {

// The connection record in use at that index, or null.
OMConnectRec* LiveConnection(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = root ? root->GetDwgPtr(drawing) : nullptr;
    TConnectArray* connections = d ? d->connections : nullptr;
    if (!connections || connection < connections->GetLowBound() || connection >= connections->GetHighBound())
        return nullptr;
    OMConnectRec* con = connections->GetConnPtr(connection);
    return connections->IsItemInUse(con) ? con : nullptr;
}

}  // namespace

void StdSizeConnectCommand::IStdSizeConnectCommand(TDocRoot* root, int16_t drawing, int32_t symbols) {
    fRoot = root;
    fDrawing = drawing;
    fFirst = static_cast<int16_t>(symbols & 0xFFFF);
    fSecond = static_cast<int16_t>((symbols >> 16) & 0xFFFF);
    ICommand(kNumber, root ? root->document : nullptr, true, true);
}

void StdSizeConnectCommand::DoIt() {
    FailNIL(fRoot);
    FailNIL(fRoot->GetDwgPtr(fDrawing));
    fSpec = tyConnectSpec{};
    fSpec.fromSymbol = fFirst;
    fSpec.toSymbol = fSecond;
    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    FailNIL(window);
    VDrawInfo info;
    const UId graf = window->StartDrawing(0, &info);
    ProtectAndPass([&] { fRoot->ConnectSymbols(fSpec, fDrawing, -1); },
                   [&] {
                       if (graf) window->StopDrawing(graf, &info);
                   });
    if (graf) window->StopDrawing(graf, &info);
}

void StdSizeConnectCommand::UndoIt() {
    OMConnectRec* con = LiveConnection(fRoot, fDrawing, fSpec.connection);
    if (!con) return;
    con->visible = con->visible ? 0 : 1;
    fRoot->InvalidateLine(fDrawing, fSpec.connection);
    fRoot->GetDwgPtr(fDrawing)->connections->UnlockItems();
}

void StdSizeConnectCommand::Commit() {
    const OMConnectRec* con = LiveConnection(fRoot, fDrawing, fSpec.connection);
    if (!con || con->visible) return;
    fRoot->RemoveConnection(fSpec, fDrawing);
    fSpec.connection = 0;
}
