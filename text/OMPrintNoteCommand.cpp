#include "text/OMPrintNoteCommand.h"

#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Windows.h"
#include "text/OMNotecardPrintJob.h"
#include "text/OMNotecardWindow.h"

namespace {
constexpr int32_t kInformation = 0x40;
}  // namespace

void ReportNoNotecardsToPrint() {
    UDLGMESSAGE(gClient, idApp, "There are no notecards to print.", "Error", kInformation);
}

void OMPrintNoteCommand::IOMPrintNoteCommand(int32_t number, TDocRoot* root, int16_t drawing, int16_t object,
                                             bool all) {
    ICommand(number, root ? root->document : nullptr, false, false);
    fRoot = root;
    fAll = all ? 1 : 0;
    if (fAll) {
        fDrawing = TDocRoot::kChartDrawing;
        return;
    }
    fDrawing = drawing;
    fObject = object;
    // The stored rectangle is only a fallback: printing goes on with it
    // whatever stops the refresh.
    Protect(
        [&] {
            FailNIL(root);
            OMObjectRec* obj = root->GetObjectPtr(drawing, object);
            FailNIL(obj);
            FailNIL(obj->noteWindow);
            URect content{};
            if (!UWNDGETCONTENT(gClient, obj->noteWindow->fInstance, &content, ucoord::Parent)) FailUCS();
            imgPreferredToImgRect(tagRECT{content.left, content.top, content.right, content.bottom}, obj->noteRect);
        },
        [](TryHandler& h) { h.propagate = false; });
}

void OMPrintNoteCommand::Free() { VCommand::Free(); }

void OMPrintNoteCommand::DoIt() {
    FailNIL(fRoot);
    VPrinter* printer = fRoot->GetPrinter();
    FailNIL(printer);
    auto* job = new OMNotecardPrintJob;
    ProtectAndPass(
        [&] {
            job->IOMNotecardPrintJob(nullptr, nullptr, fRoot, fDrawing, fObject, fAll != 0);
            // Hidden symbols and empty closed notecards are left out: the
            // list may be empty though the document has notecards.
            if (!job->HasNotecards()) {
                ReportNoNotecardsToPrint();
                return;
            }
            if (!printer->DoPrintDialog()) return;
            printer->PrintJob(job, fAll ? "Printing Notecards" : "Printing Notecard");
        },
        [&] { job->Free(); });
    job->Free();
}
