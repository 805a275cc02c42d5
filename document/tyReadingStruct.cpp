/*
 * Turns the drawing numbers stored in the data into drawings of the document, and keeps a map of
 * which drawing each stored one's contents go into. InitReadStruct comes first because it discards
 * any earlier map; AddTargetForDwg then makes and fills a new one, which GetTargetDwgFor searches.
 */
#include "document/tyReadingStruct.h"

#include "document/ReadingIndexInfo.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Dialogs.h"

namespace {
// Yes/no buttons, exclamation icon, No the default.
constexpr int32_t kQuestionStyle = 0x134;
constexpr int kAnswerYes = 6;
}  // namespace

tyReadingStruct::~tyReadingStruct() { ForgetObject(&targetMap); }

void tyReadingStruct::InitReadStruct(TDocRoot* root, VStream* stream, int32_t mode) {
    // Counts, paste offset, font places and data length are not touched here, so a struct used
    // again keeps their earlier values until they are set.
    flags = 0;
    // A map left from an earlier transfer belongs to that one.
    ForgetObject(&targetMap);
    selectFlag = 0;
    this->root = root;
    this->stream = stream;
    this->mode = mode;
}

OMDwgRec* tyReadingStruct::GetDrawingPtr(int16_t stored) {
    FailNullPtr(root, RW_Error_NoReadIndexInfo, 0);
    FailNullPtr(root->drawings, RW_Error_NoReadIndexInfo, 0);
    return root->GetDwgPtr(root->drawings->GetReadSlot(stored));
}

bool tyReadingStruct::PresentErrorMsg() {
    const char* text = (flags & kNotADocument)
                           ? "This does not appear to be a Veltrane or Ombrel document.  Do you wish to view errors?"
                           : "An error occurred reading this document.  Do you wish to view errors?";
    // Anything but a yes answers true, which makes HandleErrors stop before the first entry.
    return UDLGMESSAGE(gClient, idApp, text, "File Error", kQuestionStyle) != kAnswerYes;
}

int16_t tyReadingStruct::GetTargetDwgFor(int16_t stored) {
    if (!targetMap) return 0;
    for (int32_t i = targetMap->GetLowBound(); i < targetMap->GetHighBound(); ++i) {
        ReadIndexEntry* entry = targetMap->GetMapInfo(static_cast<int16_t>(i));
        // The first match in slot order wins if a stored number was added twice. After adding 3
        // with target 5, asking for 3 gives 5 and asking for 4 gives 0.
        if (entry && entry->inUse && entry->stored == stored) return entry->newIndex;
    }
    return 0;
}

void tyReadingStruct::AddTargetForDwg(int16_t stored, int16_t target) {
    if (!targetMap) {
        auto* map = new ReadingIndexInfo;
        // If setting up the map fails, it is freed and targetMap stays null, so lookups go on
        // answering 0.
        ProtectAndPass([&] { map->IReadIndexArray(0); }, [&] { map->Free(); });
        targetMap = map;
    }
    ReadIndexEntry* entry = targetMap->GetMapInfo(targetMap->InsertItem());
    entry->stored = stored;
    entry->newIndex = target;
}
