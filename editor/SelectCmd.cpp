#include "editor/SelectCmd.h"

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/imgPort.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Windows.h"

void SelectCmd::ISelectCommand(TDocRoot* root, int16_t drawing, VWindow* window, bool lines, bool select, bool add,
                               int16_t target) {
    fRoot = root;
    fDrawing = drawing;
    fWindow = window;
    fLines = lines ? 1 : 0;
    fSymbols = lines ? 0 : 1;
    fSelect = select ? 1 : 0;
    fAdd = add ? 1 : 0;
    fTarget = target;
    fRedraw = window ? 1 : 0;
    ICommand(kNumber, root ? root->document : nullptr, false, false);
}

void SelectCmd::ISelectAll(TDocRoot* root, int16_t drawing, VWindow* window) {
    ISelectCommand(root, drawing, window, true, true, true, kAll);
    fSymbols = 1;
}
void SelectCmd::ISelectAllLines(TDocRoot* root, int16_t drawing, VWindow* window) {
    ISelectCommand(root, drawing, window, true, true, true, kAll);
}
void SelectCmd::ISelectAllSymbols(TDocRoot* root, int16_t drawing, VWindow* window) {
    ISelectCommand(root, drawing, window, false, true, true, kAll);
}
void SelectCmd::ISelectAllMarkedSymbols(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int32_t markBits) {
    ISelectCommand(root, drawing, window, false, true, add, kAll);
    fMarked = 1;
    fMarkBits = markBits;
}
void SelectCmd::ISelectOneLine(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int16_t connection) {
    ISelectCommand(root, drawing, window, true, true, add, connection);
}
void SelectCmd::ISelectOneSymbol(TDocRoot* root, int16_t drawing, VWindow* window, bool add, int16_t object) {
    ISelectCommand(root, drawing, window, false, true, add, object);
}
void SelectCmd::ISelectConnected(TDocRoot* root, int16_t drawing, VWindow* window) {
    ISelectCommand(root, drawing, window, true, true, true, 0);
    fConnected = 1;
}

int32_t SelectCmd::GetClassID() const { return 4121; }
const char* SelectCmd::GetClassName() const { return "SelectCmd"; }

void SelectCmd::DoIt() {
    if (!fRoot) return;
    // The command may wait in the queue while its window closes (a document
    // closing performs what is still queued after freeing its windows): the
    // window is used only while it is still the drawing's, and the pointer
    // is not followed before that is known.
    OMChartWindow* window = nullptr;
    if (fWindow) {
        OMChartWindow* current = fRoot->GetDwgPtr(fDrawing) ? fRoot->GetChartWindowFor(fDrawing) : nullptr;
        if (current && static_cast<VWindow*>(current) == fWindow) window = current;
    }
    VDrawInfo info;
    UId graf = 0;
    Protect(
        [&] {
            if (window) {
                graf = window->StartDrawing(0, &info);
                if (!graf) FailNIL(nullptr);
                URect visible{};
                Client c;
                if (UWNDGETCONTENT(c, window->fInstance, &visible, ucoord::Canvas)) {
                    if (imgPort* port = imgGetPort())
                        port->SetPhysFrame(tagRECT{visible.left, visible.top, visible.right, visible.bottom});
                }
            }
            const int16_t redraw = fRedraw;
            if (!fAdd) {
                fRoot->SelectAllSymbols(fDrawing, redraw, 0);
                fRoot->SelectAllLines(fDrawing, redraw, 0);
            }
            if (fConnected) {
                fRoot->SelectConnectedSymbols(fDrawing);
            } else if (fCaptionTexts) {
                fRoot->SelectAllCaptionText(fDrawing, redraw, fSelect);
            } else {
                if (fSymbols) {
                    if (fMarked) fRoot->SelectMarkedSymbols(fDrawing, static_cast<uint16_t>(fMarkBits));
                    else if (fTarget == kAll) fRoot->SelectAllSymbols(fDrawing, redraw, fSelect);
                    else fRoot->SelectOneSymbol(fDrawing, fTarget, redraw, fSelect);
                }
                if (fLines) {
                    if (fMarked) fRoot->SelectMarkedLines(fDrawing, static_cast<uint16_t>(fMarkBits));
                    if (fTarget == kAll) fRoot->SelectAllLines(fDrawing, redraw, fSelect);
                    else fRoot->SelectOneLine(fDrawing, fTarget, redraw, fSelect);
                }
            }
            if (window) {
                window->StopDrawing(graf, &info);
                graf = 0;
            }
        },
        [&](TryHandler& h) {
            // The port readied for the command is given back before the
            // message, so that nothing stays drawn through it.
            if (window && graf) window->StopDrawing(graf, &info);
            Client c;
            UDLGMESSAGE(c, idApp, "Cmd failed somewhere", "Debug", 0);
            h.propagate = false;
        });
}
