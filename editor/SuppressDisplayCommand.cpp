#include "editor/SuppressDisplayCommand.h"

#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"

namespace {
void Relayout(void* entry, intptr_t info) {
    const auto& e = *static_cast<AttrUndoEntry*>(entry);
    if (e.line) return;
    const auto& i = *reinterpret_cast<tyAttributesChangeInfo*>(info);
    OMObjectRec* o = i.objects->GetObjectPtr(e.index);
    if (SymbolManager* manager = LookupSymManager(o)) manager->RecalculateText(o);
}
}  // namespace

void ChangeNumberShown(void* entry, intptr_t info) {
    ChangeAttrs(entry, info);
    Relayout(entry, info);
}

void PutBackNumberShown(void* entry, intptr_t info) {
    PutBackOldAttrs(entry, info);
    Relayout(entry, info);
}

SuppressDisplayCommand::SuppressDisplayCommand(int16_t drawing)
    : SetAttributesCommand(drawing, &ChangeNumberShown, &PutBackNumberShown) {}

void SuppressDisplayCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    RecordSelection(kAttrNumberShown, true, false);
    fNewValue = fNumber == 714 ? 0 : 1;
}

void SuppressDisplayCommand::SetAttributes(tyAttributesChangeInfo* info) {
    info->drawing = fDrawing;
    info->value = fNewValue;
}

void SuppressDisplayCommand::UpdateItems() {
    OMChartWindow* window = GetDrawingPtr()->chartWindow;
    VDrawInfo info;
    const UId graf = window ? window->StartDrawing(0, &info) : 0;
    TDocRoot* savedRoot = nullptr;
    int16_t savedDrawing = 0;
    GetSymManDocRoot(savedRoot, savedDrawing);
    SetSymManDocRoot(GetDocRootPtr(), fDrawing);
    ProtectAndPass([&] { SetAttributesCommand::UpdateItems(); },
                   [&] {
                       SetSymManDocRoot(savedRoot, savedDrawing);
                       if (graf) window->StopDrawing(graf, &info);
                   });
    SetSymManDocRoot(savedRoot, savedDrawing);
    if (graf) window->StopDrawing(graf, &info);
}
