#include "editor/SetDrawingSizeCommand.h"

#include "document/DrawingSize.h"
#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"

DrawingSizeDialogProc gDrawingSizeDialog = nullptr;

void SetDrawingSizeCommand::DoIt() {
    IBuffers();
    if (gDrawingSizeDialog) gDrawingSizeDialog(&fSize);
    fState = 1;
    if ((fSize.chosenAcross != fSize.currentAcross || fSize.chosenDown != fSize.currentDown))
        UpdateDocument();
    else
        NotKept();
}

void SetDrawingSizeCommand::IBuffers() {
    TDocRoot* root = GetDocRootPtr();
    OMDwgRec* d = GetDrawingPtr();
    FailNIL(root);
    FailNIL(d);
    drawingSizeStruct r;
    r.height = d->drawingHeight;
    r.width = d->drawingWidth;
    QDPoint page{};
    Dwg_GetPageSize(root, fDrawing, page);
    r.pageHeight = page.v;
    r.pageWidth = page.h;
    Dwg_GetDrawingSizeInPages(root, fDrawing, r.currentAcross, r.currentDown);
    QDRect all{};
    root->FindBounds(fDrawing, all);
    Dwg_CalculatePagesToFit(root, fDrawing, all, r.neededAcross, r.neededDown);
    r.chosenAcross = r.currentAcross;
    r.chosenDown = r.currentDown;
    OMDefaultRec settings{};
    GetDocument()->GetDefaultsRecord(settings);
    r.unit = settings.gridUnits;
    fSize = r;
}

void SetDrawingSizeCommand::SetDefaults(OMDefaultRec*) {
    int16_t width = fSize.width, height = fSize.height;
    if (fState) {
        width = Dwg_PagesToPixels(fSize.chosenAcross, fSize.pageWidth);
        height = Dwg_PagesToPixels(fSize.chosenDown, fSize.pageHeight);
    }
    Dwg_SetDrawingSizeInPixels(GetDocRootPtr(), fDrawing, width, height);
}
