#include "editor/BindTextCommand.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/BoundText.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "imaging/Geometry.h"

void BindTextCommand::IBindTextCommand(TDocRoot* root, int16_t drawing, int16_t connection, int16_t endNumber,
                                       int16_t caption, VEvtHandler* target, int16_t bind) {
    ICommand(bind ? kBind : kUnbind, target, true, true);
    fRoot = root;
    fDrawing = drawing;
    fConnection = connection;
    fEndNumber = endNumber;
    fCaption = caption;
    fBind = bind ? 1 : 0;
}

void BindTextCommand::DoIt() {
    FailNIL(fRoot);
    OMDwgRec* d = fRoot->GetDwgPtr(fDrawing);
    FailNIL(d);
    fEnd = FindShortAtEndPoint(fRoot, fDrawing, fConnection, fEndNumber);
    FailNIL(fEnd ? d : nullptr);
    fVertex = d->ends->GetShortPtr(fEnd)->vertex;
    if (fBind) {
        fBefore = d->objects->GetObjectPtr(fCaption)->bounds;
        BindCaption(fRoot, fDrawing, fEnd, fCaption);
        MoveBoundText(fRoot, fDrawing, fConnection);
        fAfter = fRoot->GetDwgPtr(fDrawing)->objects->GetObjectPtr(fCaption)->bounds;
    } else {
        fCaption = UnbindCaption(fRoot, fDrawing, fEnd);
    }
}

void BindTextCommand::PutCaption(const QDRect& frame) {
    if (imgEqualRect(fBefore, fAfter)) return;
    SymManContext context(fRoot, fDrawing);
    fRoot->InvalidateSymbol(fDrawing, fCaption);
    OMObjectRec* obj = fRoot->GetDwgPtr(fDrawing)->objects->GetObjectPtr(fCaption);
    LookupSymManager(obj)->SetBounds(obj, frame);
    fRoot->InvalidateSymbol(fDrawing, fCaption);
}

void BindTextCommand::UndoIt() {
    if (fBind) {
        PutCaption(fBefore);
        UnbindCaption(fRoot, fDrawing, fEnd);
    } else {
        BindCaption(fRoot, fDrawing, fEnd, fCaption);
    }
}

void BindTextCommand::RedoIt() {
    if (fBind) {
        PutCaption(fAfter);
        BindCaption(fRoot, fDrawing, fEnd, fCaption);
    } else {
        UnbindCaption(fRoot, fDrawing, fEnd);
    }
}
