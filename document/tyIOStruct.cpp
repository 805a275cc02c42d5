/*
 * Carries out the work common to reads and writes: finding a drawing, shifting coordinates by the
 * paste offset, and collecting failures to show to the user. PushError makes the error stack when
 * first needed, HandleErrors walks it and expects at least one entry, and FreeErrors or the
 * destructor releases it. GetDrawingPtr and PresentErrorMsg are virtual, so GetCurrDrawing and
 * HandleErrors follow the numbering and the question of the derived transfer.
 */
#include "document/tyIOStruct.h"

#include <cstring>

#include "document/TDocRoot.h"
#include "document/RecordErrors.h"
#include "framework/Array.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Resources.h"

namespace {
constexpr int16_t kChart = 2;
constexpr int32_t kYesNoWarningStyle = 0x34;  // yes/no buttons, exclamation icon
constexpr int kAnswerYes = 6;
constexpr int kTextSize = 64;

// Adds the offset in 32 bits: a coordinate that would wrap is refused.
int16_t Moved(int16_t value, int16_t by) {
    // For example, 32760 moved by 10 gives 32770, which is above 32767 and fails; in 16 bits it
    // would have become -32766.
    int32_t moved = static_cast<int32_t>(value) + by;
    if (moved < INT16_MIN || moved > INT16_MAX) Failure(RW_Error_InvalidFile, 0);
    return static_cast<int16_t>(moved);
}

// The name of an error or step from the program's lists, "Unknown" for any
// number they do not cover.
void LookUp(int32_t number, bool function, char* text) {
    std::strcpy(text, "Unknown");
    // Cutting to 16 unsigned bits lets a code that was widened from a negative short still match:
    // -15978 becomes 0xC196, item 1 of list 15003.
    auto n = static_cast<uint16_t>(number);
    int32_t list = 0, item = 0;
    if (function) {
        // Items count from 1, hence the subtraction of one less than the first code: 0xC214 is
        // item 1 and 0xC250 is item 61.
        if (n >= 0xC214 && n <= 0xC250) list = 15004, item = n - 0xC213;
    } else if (n >= 0xC196 && n <= 0xC211) {
        list = 15003, item = n - 0xC195;
    } else if (n >= 0xC181 && n <= 0xC18C) {
        list = 15001, item = n - 0xC180;
    } else if (n >= 0xC18F && n <= 0xC193) {
        list = 15002, item = n - 0xC18E;
    }
    if (list == 0) return;
    char found[kTextSize + 1] = {};
    Client c;
    // An answer of 0 or less leaves "Unknown" in place.
    if (URESGETINDSTR(c, idResFile, list, item, found, kTextSize) > 0) std::strcpy(text, found);
}
}  // namespace

tyIOStruct::~tyIOStruct() { FreeErrors(); }

OMDwgRec* tyIOStruct::GetDrawingPtr(int16_t index) {
    FailNullPtr(root, RW_Error_NoReadIndexInfo, 0);
    return root->GetDwgPtr(index);
}

// With this base answer HandleErrors returns without showing anything.
bool tyIOStruct::PresentErrorMsg() { return true; }

void tyIOStruct::SetOffset(const QDPoint* offset) {
    if (offset) pasteOffset = *offset;
}

bool tyIOStruct::OffsetRect(QDRect* rect) {
    if (!rect) return true;
    if (currentDrawing != kChart) return false;
    // All four sides are worked out before the rectangle is assigned, so a failure on the last one
    // cannot leave it half moved.
    QDRect moved{Moved(rect->top, pasteOffset.v), Moved(rect->left, pasteOffset.h),
                 Moved(rect->bottom, pasteOffset.v), Moved(rect->right, pasteOffset.h)};
    *rect = moved;
    return true;
}

bool tyIOStruct::OffsetPt(QDPoint* point) {
    if (!point) return true;
    if (currentDrawing != kChart) return false;
    QDPoint moved{Moved(point->v, pasteOffset.v), Moved(point->h, pasteOffset.h)};
    *point = moved;
    return true;
}

void tyIOStruct::PushError(int32_t function, int32_t error) {
    if (!errorStack) {
        auto* stack = new VArray;
        // The member is set only after IArray succeeds; on failure the new array is freed and the
        // next push starts again.
        ProtectAndPass([&] { stack->IArray(sizeof(IOErrorEntry)); }, [&] { stack->Free(); });
        errorStack = stack;
    }
    int16_t index = errorStack->InsertItem();
    auto* entry = static_cast<IOErrorEntry*>(errorStack->GetItemPtr(index));
    entry->function = function;
    entry->error = error;
}

void tyIOStruct::FreeErrors() { ForgetObject(&errorStack); }

void tyIOStruct::HandleErrors() {
    if (!errorStack) Failure(0, 0);
    int32_t index = errorStack->GetLowBound();
    if (PresentErrorMsg()) return;
    for (;;) {
        auto* entry = static_cast<IOErrorEntry*>(errorStack->GetItemPtr(static_cast<int16_t>(index)));
        char errorText[kTextSize + 8], functionText[kTextSize + 8];
        LookUp(entry->error, false, errorText);
        LookUp(entry->function, true, functionText);
        char text[256];
        _UDSSPRINTF(gClient, text, sizeof text,
                    "Function \"%s\" failed attempting %s.\r\rWould you like to see the next error?",
                    functionText, errorText);
        int answer = UDLGMESSAGE(gClient, idApp, text, "File I/O Error", kYesNoWarningStyle);
        ++index;
        // Answering yes on the last entry also ends the loop, and the bound is tested before the
        // next entry is fetched.
        if (answer != kAnswerYes || index >= errorStack->GetHighBound()) return;
        entry = static_cast<IOErrorEntry*>(errorStack->GetItemPtr(static_cast<int16_t>(index)));
        if (!entry || !errorStack->IsItemInUse(entry)) return;
    }
}

void FailNull(int32_t value, int16_t error, int32_t message) {
    if (value == 0) Failure(error, message);
}

void FailNullPtr(const void* pointer, int16_t error, int32_t message) {
    if (!pointer) Failure(error, message);
}

bool CheckOSType(const char* a, const char* b) {
    // Exactly four bytes are compared, with no terminator needed, so each pointer must have four
    // readable bytes behind it.
    return a && b && std::memcmp(a, b, 4) == 0;
}
