#include "editor/TextSymbolManager.h"

#include <cstring>

#include "document/OMObjectRec.h"
#include "editor/BoundText.h"
#include "editor/EditingObject.h"
#include "imaging/imgPortUCS.h"

namespace {

constexpr uint8_t kCaptionNumber[] = {4, 'T', 'E', 'X', 'T'};

}  // namespace

int32_t TextSymbolManager::GetClassID() const { return 4135; }
const char* TextSymbolManager::GetClassName() const { return "TextSymbolManager"; }

bool TextSymbolManager::CanHaveLowerLevel(const OMObjectRec*) { return false; }
bool TextSymbolManager::CanHaveNotecard(const OMObjectRec*) { return false; }

bool TextSymbolManager::CanConnectTo(const OMObjectRec* obj) {
    return !fDocRoot || !IsBoundToAnything(fDocRoot, fDrawing, obj->index);
}

int16_t TextSymbolManager::GetSymbolNumber(const OMObjectRec*, uint8_t* buffer) {
    if (buffer) std::memcpy(buffer, kCaptionNumber, sizeof kCaptionNumber);
    return sizeof kCaptionNumber;
}

void TextSymbolManager::Draw(const OMObjectRec* obj, bool shadowOnly) {
    if (shadowOnly || !imgRectIsVisible(obj->bounds)) return;
    DrawText(obj);
    if (gEditingObject == 0 || gEditingObject != obj->index) return;
    imgPenDefaults();
    imgSetForePat(8);
    QDRect frame = obj->bounds;
    imgInsetRect(frame, -2, -2);
    imgFrameRect(frame);
}
