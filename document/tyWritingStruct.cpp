#include "document/tyWritingStruct.h"

#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"

namespace {
constexpr int32_t kQuestionStyle = 0x134;  // yes/no, exclamation icon, No the default
constexpr int kAnswerYes = 6;
}  // namespace

void tyWritingStruct::InitWriteStruct(TDocRoot* root, VStream* stream, int32_t mode) {
    includePlane = 0;
    excludePlane = 0;
    this->root = root;
    this->stream = stream;
    this->mode = mode;
    ForgetFoundDrawing();
}

OMDwgRec* tyWritingStruct::GetDrawingPtr(int16_t ioIndex) {
    FailNullPtr(root, RW_Error_NoReadIndexInfo, 0);
    FailNullPtr(root->drawings, RW_Error_NoReadIndexInfo, 0);
    TDwgArray* drawings = root->drawings;
    // The numbering gives each drawing written an index of its own, so the
    // slot found for one is the first that holds it for as long as it holds it.
    if (ioIndex == foundIOIndex && drawings->IsSlotInUse(foundSlot)) {
        OMDwgRec* d = root->GetDwgPtr(foundSlot);
        if (d->ioIndex == ioIndex) return d;
    }
    int16_t slot = drawings->FindIOIndex(ioIndex);
    if (slot < drawings->GetLowBound()) Failure(RW_Error_DwgNotFound, 0);
    // Only the indexes the numbering gave out are each one drawing's.
    if (ioIndex >= drawings->GetLowBound()) {
        foundIOIndex = ioIndex;
        foundSlot = slot;
    }
    return root->GetDwgPtr(slot);
}

bool tyWritingStruct::PresentErrorMsg() {
    return UDLGMESSAGE(gClient, idApp, "An error occurred saving this document.  Do you wish to view errors?",
                       "File Error", kQuestionStyle) != kAnswerYes;
}
