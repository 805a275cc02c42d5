#include "editor/RerouteConnectCommand.h"

#include "document/OMConnectRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "editor/ConnectionPrimitives.h"
#include "framework/Failure.h"

namespace {

OMConnectRec* Live(TDocRoot* root, int16_t drawing, int16_t connection) {
    OMDwgRec* d = root->GetDwgPtr(drawing);
    FailNIL(d);
    TConnectArray* connections = d->connections;
    FailNIL(connections);
    if (connection < connections->GetLowBound() || connection >= connections->GetHighBound()) FailNIL(nullptr);
    OMConnectRec* con = connections->GetConnPtr(connection);
    FailNIL(connections->IsItemInUse(con) ? con : nullptr);
    return con;
}

}  // namespace

void RerouteConnectCommand::IRerouteConnectCommand(TDocRoot* root, int16_t drawing, int16_t connection,
                                                   int16_t pathType) {
    fRoot = root;
    fDrawing = drawing;
    fOld = connection;
    fPathType = pathType;
    fNew = 0;
    ICommand(kNumber, root ? root->document : nullptr, true, true);
}

void RerouteConnectCommand::DoIt() {
    FailNIL(fRoot);
    HideCon(fRoot, fDrawing, fOld, false);
    // A replacement that cannot be routed must not take the old line with
    // it: the command is dropped, and nothing would show the line again.
    ProtectAndPass([&] { fNew = RerouteOneConn(fRoot, fDrawing, fOld, fPathType); },
                   [&] {
                       fNew = 0;
                       Protect([&] { ShowCon(fRoot, fDrawing, fOld, false); },
                               [](TryHandler& h) { h.propagate = false; });
                   });
    const OMConnectRec* old = Live(fRoot, fDrawing, fOld);
    OMConnectRec* replacement = Live(fRoot, fDrawing, fNew);
    replacement->selected = old->selected;
    fRoot->InvalidateLine(fDrawing, fOld);
    fRoot->InvalidateLine(fDrawing, fNew);
    fRoot->GetDwgPtr(fDrawing)->connections->UnlockItems();
}

void RerouteConnectCommand::Swap(int16_t shown, int16_t hidden) {
    if (fNew == 0) return;
    const uint8_t selected = Live(fRoot, fDrawing, hidden)->selected;
    Live(fRoot, fDrawing, shown)->selected = selected;
    HideCon(fRoot, fDrawing, hidden, true);
    ShowCon(fRoot, fDrawing, shown, true);
}

void RerouteConnectCommand::UndoIt() { Swap(fOld, fNew); }
void RerouteConnectCommand::RedoIt() { Swap(fNew, fOld); }

void RerouteConnectCommand::Commit() {
    if (fNew == 0) return;
    for (int16_t c : {fOld, fNew}) {
        if (!Live(fRoot, fDrawing, c)->visible) {
            fRoot->RemoveConnection(fDrawing, c);
            if (c == fNew) fNew = 0;
            return;
        }
    }
}
