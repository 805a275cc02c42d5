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
}

OMDwgRec* tyWritingStruct::GetDrawingPtr(int16_t ioIndex) {
    FailNullPtr(root, RW_Error_NoReadIndexInfo, 0);
    FailNullPtr(root->drawings, RW_Error_NoReadIndexInfo, 0);
    int16_t slot = root->drawings->FindIOIndex(ioIndex);
    if (slot < root->drawings->GetLowBound()) Failure(RW_Error_DwgNotFound, 0);
    return root->GetDwgPtr(slot);
}

bool tyWritingStruct::PresentErrorMsg() {
    return UDLGMESSAGE(gClient, idApp, "An error occurred saving this document.  Do you wish to view errors?",
                       "File Error", kQuestionStyle) != kAnswerYes;
}
