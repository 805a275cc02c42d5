#include "editor/SetLinePathCommand.h"

#include "document/OMConnectRec.h"
#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "editor/BoundText.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/OMChartWindow.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/ListArray.h"

namespace {

bool AddSelected(void* item, intptr_t data) {
    auto* lines = reinterpret_cast<VListArray*>(data);
    const int16_t connection = static_cast<OMConnectRec*>(item)->index;
    const int16_t n = lines->InsertItem();
    auto* entry = static_cast<SetLinePathCommand::Item*>(lines->GetItemPtr(n));
    entry->oldConnection = connection;
    entry->newConnection = 0;
    return true;
}

}  // namespace

void SetLinePathCommand::ILinePathCommand(TDocRoot* root, int16_t drawing, VDocument* target, int32_t number) {
    fRoot = root;
    fDrawing = drawing;
    auto* lines = new VListArray;
    lines->IListArray(sizeof(Item), 6);
    fLines = lines;
    fPathType = number >= kFirstPath && number <= kLastPath ? static_cast<uint8_t>(number - 630) : 0;
    ICommand(number, target, true, true);
}

int16_t SetLinePathCommand::GetCount() const { return fLines ? fLines->Size() : 0; }

const SetLinePathCommand::Item& SetLinePathCommand::GetItem(int16_t n) const {
    return *static_cast<const Item*>(fLines->GetItemPtr(n));
}

void SetLinePathCommand::SetDefaultPath(uint8_t pathType) {
    OMDefaultRec* d = fRoot->LockDefaults();
    FailNIL(d);
    d->pathType = pathType;
    fRoot->UnlockDefaults();
}

void SetLinePathCommand::DoIt() {
    FailNIL(fRoot);
    if (fRoot->GetCountOfLinesSelected(fDrawing) < 1) {
        OMDefaultRec* d = fRoot->LockDefaults();
        FailNIL(d);
        fOldDefaultPath = d->pathType;
        d->pathType = fPathType;
        fRoot->UnlockDefaults();
        fDefaultsOnly = 1;
        return;
    }
    fDefaultsOnly = 0;
    RerouteSelected();
}

void SetLinePathCommand::RerouteSelected() {
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    fLines->DeleteAllItems();
    d->connections->ForEachSelectedCon(&AddSelected, reinterpret_cast<intptr_t>(fLines));

    OMChartWindow* window = fRoot->GetChartWindowFor(fDrawing);
    VDrawInfo info;
    const UId graf = window ? window->StartDrawing(0, &info) : 0;
    const bool own = fNumber == kResetToDistance || fNumber == kSetDistance;
    ProtectAndPass(
        [&] {
            for (int16_t n = fLines->GetLowBound(); n < fLines->GetLowBound() + fLines->Size(); ++n) {
                const int16_t old = static_cast<Item*>(fLines->GetItemPtr(n))->oldConnection;
                const uint8_t ownPath = fRoot->GetDwgPtr(fDrawing)->connections->GetConnPtr(old)->pathType;
                int16_t fresh = old;
                if (!own)
                    fresh = RerouteOneConn(fRoot, fDrawing, old, fPathType);
                else if (ownPath != 0)
                    fresh = RerouteOneConn(fRoot, fDrawing, old, ownPath);
                static_cast<Item*>(fLines->GetItemPtr(n))->newConnection = fresh;
                if (fresh != old) Swap(old, fresh);
            }
        },
        [&] {
            PutBackPartial();
            if (graf) window->StopDrawing(graf, &info);
        });
    if (graf) window->StopDrawing(graf, &info);
}

void SetLinePathCommand::PutBackPartial() {
    // Nothing of the reroute may stay: the command that failed is not kept,
    // so there would be no undo to put the lines back.
    for (int16_t n = fLines->GetLowBound(); n < fLines->GetLowBound() + fLines->Size(); ++n) {
        const Item item = *static_cast<Item*>(fLines->GetItemPtr(n));
        if (item.newConnection == 0 || item.newConnection == item.oldConnection) continue;
        Protect(
            [&] {
                if (IsConVisible(fRoot, fDrawing, item.newConnection)) Swap(item.newConnection, item.oldConnection);
                fRoot->RemoveConnection(fDrawing, item.newConnection);
            },
            [](TryHandler& h) { h.propagate = false; });
    }
    fLines->DeleteAllItems();
}

void SetLinePathCommand::Swap(int16_t from, int16_t to) {
    TConnectArray* connections = fRoot->GetDwgPtr(fDrawing)->connections;
    connections->GetConnPtr(to)->selected = connections->GetConnPtr(from)->selected;
    HideCon(fRoot, fDrawing, from, true);
    ShowCon(fRoot, fDrawing, to, true);
    MoveBoundText(fRoot, fDrawing, to);
}

void SetLinePathCommand::UndoIt() {
    if (fDefaultsOnly) {
        SetDefaultPath(fOldDefaultPath);
        return;
    }
    for (int16_t n = fLines->GetLowBound(); n < fLines->GetLowBound() + fLines->Size(); ++n) {
        const Item item = GetItem(n);
        if (item.oldConnection != item.newConnection) Swap(item.newConnection, item.oldConnection);
    }
}

void SetLinePathCommand::RedoIt() {
    if (fDefaultsOnly) {
        SetDefaultPath(fPathType);
        return;
    }
    for (int16_t n = fLines->GetLowBound(); n < fLines->GetLowBound() + fLines->Size(); ++n) {
        const Item item = GetItem(n);
        if (item.oldConnection != item.newConnection) Swap(item.oldConnection, item.newConnection);
    }
}

void SetLinePathCommand::Commit() {
    if (fDefaultsOnly || !fLines) return;
    for (int16_t n = fLines->GetLowBound(); n < fLines->GetLowBound() + fLines->Size(); ++n) {
        const Item item = GetItem(n);
        if (item.oldConnection == item.newConnection) continue;
        for (const int16_t c : {item.oldConnection, item.newConnection})
            if (!IsConVisible(fRoot, fDrawing, c)) fRoot->RemoveConnection(fDrawing, c);
    }
}

void SetLinePathCommand::Free() {
    if (fLines) {
        fLines->Free();
        fLines = nullptr;
    }
    VCommand::Free();
}
